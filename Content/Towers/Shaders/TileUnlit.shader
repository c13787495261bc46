Shader "Towers/Tile Unlit" {
  Properties {
    _MainTex ("Tile Atlas", 2D) = "white" {}
  }
  SubShader {
    Tags { "Queue" = "Geometry" }
    Lighting Off Cull Back ZWrite On Fog { Mode Off }
    Pass {
      SetTexture [_MainTex] { combine texture }
    }
  }
}
