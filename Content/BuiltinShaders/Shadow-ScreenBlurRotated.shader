Shader "Hidden/Shadow-ScreenBlurRotated" {
Properties { _MainTex ("Base", 2D) = "white" {} }
SubShader {
	// The collected shadow averaged over eight taps, their pattern turned per pixel.
	Pass {
		ZTest Always Cull Off ZWrite Off Fog { Mode Off }
		Program "vp" {
			SubProgram "gles " {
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
uniform sampler2D _MainTex;
uniform sampler2D vireo_RandomRotation16;
uniform highp vec4 _BlurOffsets0;
uniform highp vec4 _BlurOffsets1;
uniform highp vec4 _BlurOffsets2;
uniform highp vec4 _BlurOffsets3;
uniform highp vec4 _BlurOffsets4;
uniform highp vec4 _BlurOffsets5;
uniform highp vec4 _BlurOffsets6;
uniform highp vec4 _BlurOffsets7;
varying highp vec2 xlv_TEXCOORD0;
void main() {
	highp vec2 uv = xlv_TEXCOORD0;
	// A turn per pixel from the random rotations, so the taps' pattern does not repeat.
	highp vec2 cs = texture2D(vireo_RandomRotation16, gl_FragCoord.xy * (1.0 / 16.0)).xy * 2.0 - 1.0;
	highp mat2 rot = mat2(cs.x, cs.y, -cs.y, cs.x);
	lowp float s = 0.0;
	s += texture2D(_MainTex, uv + rot * _BlurOffsets0.xy).r;
	s += texture2D(_MainTex, uv + rot * _BlurOffsets1.xy).r;
	s += texture2D(_MainTex, uv + rot * _BlurOffsets2.xy).r;
	s += texture2D(_MainTex, uv + rot * _BlurOffsets3.xy).r;
	s += texture2D(_MainTex, uv + rot * _BlurOffsets4.xy).r;
	s += texture2D(_MainTex, uv + rot * _BlurOffsets5.xy).r;
	s += texture2D(_MainTex, uv + rot * _BlurOffsets6.xy).r;
	s += texture2D(_MainTex, uv + rot * _BlurOffsets7.xy).r;
	gl_FragColor = vec4(s * 0.125);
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
