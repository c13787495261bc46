Shader "Hidden/Internal-Clear" {
// Passes by what they clear: colour and depth, colour only, depth only. The colour comes from
// the vertices.
SubShader {
	ZTest Always Cull Off Fog { Mode Off }
	BindChannels { Bind "vertex", vertex Bind "color", color }
	Pass { ColorMask RGBA ZWrite On }
	Pass { ColorMask RGBA ZWrite Off }
	Pass { ColorMask 0 ZWrite On }
}
Fallback Off
}
