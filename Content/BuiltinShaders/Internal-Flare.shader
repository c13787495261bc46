Shader "Hidden/Internal-Flare" {
// Lens flares: the flare texture times the vertex colour, added over the finished image.
Properties { _FlareTexture ("Flare", 2D) = "" {} }
SubShader {
	Tags { "ForceSupported" = "True" "Queue" = "Overlay" }
	Lighting Off Cull Off ZTest Always ZWrite Off Fog { Mode Off }
	Blend One One
	BindChannels { Bind "vertex", vertex Bind "color", color Bind "TexCoord", texcoord }
	Pass { SetTexture [_FlareTexture] { combine primary * texture } }
}
Fallback Off
}
