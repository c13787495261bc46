Shader "Widgets/Texture" {
// The kit's widgets: the texture tinted by the vertex colour, alpha blended.
Properties { _MainTex ("Texture", 2D) = "white" {} }
SubShader {
	Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" }
	Lighting Off Cull Off ZWrite Off Fog { Mode Off }
	Blend SrcAlpha OneMinusSrcAlpha
	Pass {
		Program "vp" {
			SubProgram "gles " {
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying lowp vec4 xlv_COLOR;
varying highp vec2 xlv_TEXCOORD0;
void main() {
	gl_Position = glstate_matrix_mvp * _glesVertex;
	xlv_COLOR = _glesColor;
	xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying lowp vec4 xlv_COLOR;
varying highp vec2 xlv_TEXCOORD0;
void main() {
	lowp vec4 c = texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR;
	gl_FragColor = c;
}
#endif
"
			}
		}
		Program "fp" { SubProgram "gles " { "!!GLES" } }
	}
}
Fallback Off
}
