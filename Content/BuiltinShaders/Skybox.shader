Shader "RenderFX/Skybox" {
// One pass per face of the box, in the order +Z, -Z, +X, -X, +Y, -Y. A grey tint (0.5) draws
// the textures as they are.
Properties {
	_Tint ("Tint Color", Color) = (0.5, 0.5, 0.5, 0.5)
	_FrontTex ("Front (+Z)", 2D) = "white" {}
	_BackTex ("Back (-Z)", 2D) = "white" {}
	_LeftTex ("Left (+X)", 2D) = "white" {}
	_RightTex ("Right (-X)", 2D) = "white" {}
	_UpTex ("Up (+Y)", 2D) = "white" {}
	_DownTex ("Down (-Y)", 2D) = "white" {}
}
SubShader {
	Tags { "Queue" = "Background" "RenderType" = "Background" }
	Cull Off ZWrite Off Fog { Mode Off }
	Lighting Off
	Color [_Tint]
	Pass { SetTexture [_FrontTex] { combine texture * primary DOUBLE, texture * primary } }
	Pass { SetTexture [_BackTex] { combine texture * primary DOUBLE, texture * primary } }
	Pass { SetTexture [_LeftTex] { combine texture * primary DOUBLE, texture * primary } }
	Pass { SetTexture [_RightTex] { combine texture * primary DOUBLE, texture * primary } }
	Pass { SetTexture [_UpTex] { combine texture * primary DOUBLE, texture * primary } }
	Pass { SetTexture [_DownTex] { combine texture * primary DOUBLE, texture * primary } }
}
Fallback Off
}
