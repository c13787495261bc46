Shader "Hidden/Internal-GUITexture" {
// Screen-space textures: grey vertex colour (0.5) draws the texture as it is.
Properties { _MainTex ("Texture", 2D) = "white" {} }
SubShader {
	Tags { "ForceSupported" = "True" "Queue" = "Overlay" }
	Lighting Off Cull Off ZTest Always ZWrite Off Fog { Mode Off }
	Blend SrcAlpha OneMinusSrcAlpha
	BindChannels { Bind "vertex", vertex Bind "color", color Bind "TexCoord", texcoord }
	Pass { SetTexture [_MainTex] { combine primary * texture DOUBLE, primary * texture DOUBLE } }
}
Fallback Off
}
