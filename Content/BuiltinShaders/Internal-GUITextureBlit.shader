Shader "Hidden/Internal-GUITextureBlit" {
// The GUI's plain blit: the texture tinted by the colour, blended over what is there.
Properties { _MainTex ("Texture", 2D) = "white" {} _Color ("Color", Color) = (1,1,1,1) }
SubShader {
	Tags { "ForceSupported" = "True" }
	Lighting Off Cull Off ZTest Always ZWrite Off Fog { Mode Off }
	Blend SrcAlpha OneMinusSrcAlpha
	Pass { SetTexture [_MainTex] { constantColor [_Color] combine texture * constant } }
}
Fallback Off
}
