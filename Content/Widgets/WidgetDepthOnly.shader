Shader "Widgets/Depth Only" {
// Writes the widgets' depth and no colour, so a panel's later widgets hide what lies behind them.
Properties { _MainTex ("Texture", 2D) = "white" {} }
SubShader {
	Tags { "Queue" = "Transparent" }
	Lighting Off Cull Off ZWrite On ColorMask 0 Fog { Mode Off }
	Pass { }
}
Fallback Off
}
