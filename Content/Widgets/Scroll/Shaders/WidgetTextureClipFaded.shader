Shader "Widgets/Texture Clip Faded" {
// The kit's widgets faded out over the panel's feathered clip border.
Properties { _MainTex ("Texture", 2D) = "white" {} _ClipSharpness ("Clip sharpness", Vector) = (1000,1000,0,0) }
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
uniform highp vec4 _ClipSharpness;
varying lowp vec4 xlv_COLOR;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec2 xlv_TEXCOORD1;
void main() {
	lowp vec4 c = texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR;
	// Fades over the feather: sharpness is the half size over the feather width.
	highp vec2 f = clamp((vec2(1.0) - abs(xlv_TEXCOORD1)) * _ClipSharpness.xy, 0.0, 1.0);
	c.a *= min(f.x, f.y);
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
