Shader "Hidden/Camera-DepthTexture" {
// Depth alone, for the opaque objects.
SubShader {
	Tags { "RenderType"="Opaque" }
	Pass {
		Fog { Mode Off }
		Program "vp" {
			SubProgram "gles " {
				Keywords {  }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() {
	gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
void main() {
	gl_FragColor = vec4(0.0);
}
#endif
"
			}
		}
		Program "fp" {
			SubProgram "gles " { Keywords {  } "!!GLES" }
		}
	}
}
Fallback Off
}
