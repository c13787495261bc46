Shader "GUI/Text Shader" {
// Text meshes: the text colour times the vertex colour, with the font texture's alpha.
Properties {
	_MainTex ("Font Texture", 2D) = "white" {}
	_Color ("Text Color", Color) = (1,1,1,1)
}
SubShader {
	Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
	Lighting Off Cull Off ZWrite Off Fog { Mode Off }
	Blend SrcAlpha OneMinusSrcAlpha
	BindChannels { Bind "vertex", vertex Bind "color", color Bind "TexCoord", texcoord }
	Pass {
		SetTexture [_MainTex] { constantColor [_Color] combine constant * primary, texture * constant }
	}
}
Fallback Off
}
