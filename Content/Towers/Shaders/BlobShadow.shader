Shader "Towers/Blob Shadow" {
  Properties {
    _Color ("Colour", Color) = (0, 0, 0, 0.5)
    _MainTex ("Shape", 2D) = "white" {}
  }
  SubShader {
    Tags { "Queue" = "Transparent" }
    Lighting Off Cull Off ZWrite Off Fog { Mode Off }
    Blend SrcAlpha OneMinusSrcAlpha
    Pass {
      SetTexture [_MainTex] { constantColor [_Color] combine constant, constant * texture }
    }
  }
}
