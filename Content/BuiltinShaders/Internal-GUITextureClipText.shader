Shader "Hidden/Internal-GUITextureClipText" {
// GUI text: the vertex colour, with the font texture's alpha, cut to the clip rectangle.
Properties { _MainTex ("Texture", 2D) = "white" {} }
SubShader {
	Tags { "ForceSupported" = "True" }
	Lighting Off Cull Off ZTest Always ZWrite Off Fog { Mode Off }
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
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 _GUIClipTextureMatrix;
varying lowp vec4 xlv_COLOR;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec2 xlv_TEXCOORD1;
void main() {
	gl_Position = glstate_matrix_mvp * _glesVertex;
	xlv_COLOR = _glesColor;
	xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
	// The clip texture follows the eye-space position through its matrix.
	xlv_TEXCOORD1 = (_GUIClipTextureMatrix * (glstate_matrix_modelview0 * _glesVertex)).xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _GUIClipTexture;
varying lowp vec4 xlv_COLOR;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec2 xlv_TEXCOORD1;
void main() {
	lowp vec4 c = xlv_COLOR;
	c.a *= texture2D(_MainTex, xlv_TEXCOORD0).a * texture2D(_GUIClipTexture, xlv_TEXCOORD1).a;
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
