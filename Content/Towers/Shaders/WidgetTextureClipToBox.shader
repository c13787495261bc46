Shader "Widgets/Texture Clip To Box" {
// The kit's widgets cut to the panel's clip rectangle.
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
uniform highp vec4 _MainTex_ST;
varying lowp vec4 xlv_COLOR;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec2 xlv_TEXCOORD1;
void main() {
	gl_Position = glstate_matrix_mvp * _glesVertex;
	xlv_COLOR = _glesColor;
	xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
	// The clip rectangle comes as the main texture's scale and offset: its edges at -1 and 1.
	xlv_TEXCOORD1 = _glesVertex.xy * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying lowp vec4 xlv_COLOR;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec2 xlv_TEXCOORD1;
void main() {
	lowp vec4 c = texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR;
	if (abs(xlv_TEXCOORD1.x) > 1.0 || abs(xlv_TEXCOORD1.y) > 1.0)
		discard;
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
