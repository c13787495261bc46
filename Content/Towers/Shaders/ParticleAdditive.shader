Shader "Towers/Particle Additive" {
  Properties {
    _MainTex ("Particle Texture", 2D) = "white" {}
  }
  SubShader {
    Tags { "Queue" = "Transparent" }
    Lighting Off Cull Off ZWrite Off Fog { Mode Off }
    Blend SrcAlpha One
    BindChannels {
      Bind "vertex", vertex
      Bind "color", color
      Bind "TexCoord", texcoord
    }
    Pass {
      SetTexture [_MainTex] { combine primary * texture }
    }
  }
}
