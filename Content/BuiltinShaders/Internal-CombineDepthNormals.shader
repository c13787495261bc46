Shader "Hidden/Internal-CombineDepthNormals" {
// The depth-normals texture from the pre-pass depth and normals: the view normal in xy, the
// linear depth over the far plane in zw.
SubShader {
	Pass {
		ZWrite Off ZTest Always Cull Off Fog { Mode Off }
		Program "vp" {
			SubProgram "gles " {
				Keywords {  }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 xlv_TEXCOORD0;
void main() {
	gl_Position = glstate_matrix_mvp * _glesVertex;
	xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _WorldToCamera;
varying highp vec2 xlv_TEXCOORD0;

mediump vec2 EncodeViewNormal(mediump vec3 n) {
	mediump float scale = 1.7777;
	mediump vec2 e = n.xy / (n.z + 1.0);
	return e / scale * 0.5 + 0.5;
}
highp vec2 EncodeDepth(highp float v) {
	highp vec2 e = fract(vec2(1.0, 255.0) * v);
	e.x -= e.y * (1.0 / 255.0);
	return e;
}

void main() {
	highp float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, xlv_TEXCOORD0).r + _ZBufferParams.y);
	mediump vec3 n = texture2D(_CameraNormalsTexture, xlv_TEXCOORD0).xyz * 2.0 - 1.0;
	// World to the view space that looks down -Z.
	mediump vec3 v = mat3(_WorldToCamera) * n;
	v.z = -v.z;
	gl_FragColor = depth >= 0.99999 ? vec4(0.5, 0.5, 1.0, 1.0) : vec4(EncodeViewNormal(normalize(v)), EncodeDepth(depth));
}
#endif
"
			}
		}
		Program "fp" {
			SubProgram "gles " { Keywords {  } "!!GLES" }
		}
	}
}
Fallback Off
}
