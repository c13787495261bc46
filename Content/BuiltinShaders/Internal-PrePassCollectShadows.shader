Shader "Hidden/Internal-PrePassCollectShadows" {
Properties {
	_ShadowMapTexture ("", any) = "" {}
}
// A directional light's shadow at every pixel of the camera, from the camera's depth.
SubShader {
	Pass {
		ZWrite Off ZTest Always Cull Off Fog { Mode Off }
		Program "vp" {
			SubProgram "gles " {
				Keywords { "SHADOWS_DEPTH" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec3 xlv_RAY;
void main() {
	gl_Position = glstate_matrix_mvp * _glesVertex;
	xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
	xlv_RAY = _glesNormal;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ProjectionParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _World2Shadow;
uniform highp mat4 _World2Shadow1;
uniform highp mat4 _World2Shadow2;
uniform highp mat4 _World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 _LightShadowData;
uniform highp vec4 vireo_ShadowFadeCenterAndType;
uniform highp sampler2D _ShadowMapTexture;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec3 xlv_RAY;
void main() {
	highp float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, xlv_TEXCOORD0).r + _ZBufferParams.y);
	// The ray reaches the far plane.
	highp vec3 local = xlv_RAY * depth;
	highp vec4 world = _CameraToWorld * vec4(local, 1.0);
	highp float z = local.z;
	highp vec4 w = vec4(greaterThanEqual(vec4(z), _LightSplitsNear)) * vec4(lessThan(vec4(z), _LightSplitsFar));
	highp vec4 c = (_World2Shadow * world) * w.x + (_World2Shadow1 * world) * w.y + (_World2Shadow2 * world) * w.z +
		(_World2Shadow3 * world) * w.w;
	highp float d = texture2D(_ShadowMapTexture, c.xy).r;
	lowp float s = d < c.z ? _LightShadowData.x : 1.0;
	highp float sphere = distance(world.xyz, vireo_ShadowFadeCenterAndType.xyz);
	highp float f = mix(z, sphere, vireo_ShadowFadeCenterAndType.w);
	gl_FragColor = vec4(clamp(s + clamp(f * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0), 0.0, 1.0));
}
#endif
"
			}
		}
		Program "fp" {
			SubProgram "gles " { Keywords { "SHADOWS_DEPTH" } "!!GLES" }
		}
	}
}
Fallback Off
}
