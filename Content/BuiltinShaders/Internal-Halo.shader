Shader "Hidden/Internal-Halo" {
// Halos: the vertex colour times the falloff texture's alpha, added to the image. The falloff
// texture is the render settings' global one: the property names it, with no texture of its own.
Properties { _HaloFalloff ("Falloff", 2D) = "" {} }
SubShader {
	Tags { "ForceSupported" = "True" "Queue" = "Transparent" }
	Lighting Off Cull Off ZWrite Off Fog { Mode Off }
	Blend One One
	BindChannels { Bind "vertex", vertex Bind "color", color Bind "TexCoord", texcoord }
	Pass { SetTexture [_HaloFalloff] { combine primary * texture alpha, primary * texture alpha } }
}
Fallback Off
}
