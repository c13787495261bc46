Shader "Particles/Alpha Blended" {
// Particles: the particle texture times the vertex colour (the colour modules' output), laid
// over the image by its alpha. The quads come in camera space with their colour per vertex.
Properties { _MainTex ("Particle Texture", 2D) = "white" {} }
SubShader {
	Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
	Lighting Off Cull Off ZWrite Off Fog { Mode Off }
	Blend SrcAlpha OneMinusSrcAlpha
	BindChannels { Bind "vertex", vertex Bind "color", color Bind "TexCoord", texcoord }
	Pass { SetTexture [_MainTex] { combine texture * primary } }
}
Fallback Off
}
