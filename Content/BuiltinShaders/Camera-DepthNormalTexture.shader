Shader "Hidden/Camera-DepthNormalTexture" {
// The view normal in xy and the linear depth over the far plane in zw, for the opaque objects.
SubShader {
	Tags { "RenderType"="Opaque" }
	Pass {
		Fog { Mode Off }
		Program "vp" {
			SubProgram "gles " {
				Keywords {  }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp vec4 _ProjectionParams;
varying highp vec4 xlv_NORMALDEPTH;
void main() {
	gl_Position = glstate_matrix_mvp * _glesVertex;
	highp vec4 v = glstate_matrix_modelview0 * _glesVertex;
	xlv_NORMALDEPTH = vec4(mat3(glstate_matrix_modelview0) * _glesNormal, -v.z * _ProjectionParams.w);
}
#endif
#ifdef FRAGMENT
varying highp vec4 xlv_NORMALDEPTH;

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
	gl_FragColor = vec4(EncodeViewNormal(normalize(xlv_NORMALDEPTH.xyz)), EncodeDepth(xlv_NORMALDEPTH.w));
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
