Shader "Towers/Ring Transparent" {
  Properties {
    _Color ("Colour", Color) = (1, 1, 1, 0.5)
  }
  SubShader {
    Tags { "Queue" = "Transparent" }
    Lighting Off Cull Off ZWrite Off Fog { Mode Off }
    Blend SrcAlpha OneMinusSrcAlpha
    Pass {
      Color [_Color]
    }
  }
}
