Shader "VertexLit" {
Properties {
	_Color ("Main Color", Color) = (1,1,1,1)
	_SpecColor ("Spec Color", Color) = (1,1,1,1)
	_Emission ("Emissive Color", Color) = (0,0,0,0)
	_Shininess ("Shininess", Range (0.01, 1)) = 0.7
	_MainTex ("Base (RGB)", 2D) = "white" {}
}
SubShader {
	Tags { "RenderType"="Opaque" }
	LOD 100
	// The device's per-vertex lights, then the texture on top.
	Pass {
		Tags { "LightMode" = "Vertex" }
		Material {
			Diffuse [_Color]
			Ambient [_Color]
			Shininess [_Shininess]
			Specular [_SpecColor]
			Emission [_Emission]
		}
		Lighting On
		SeparateSpecular On
		SetTexture [_MainTex] { Combine texture * primary DOUBLE, texture * primary }
	}
	// Lightmapped objects: the lightmap, tinted by the colour, then the texture on top.
	Pass {
		Tags { "LightMode" = "VertexLM" }
		BindChannels {
			Bind "Vertex", vertex
			Bind "normal", normal
			Bind "texcoord1", texcoord0
			Bind "texcoord", texcoord1
		}
		SetTexture [vireo_Lightmap] { matrix [vireo_LightmapMatrix] constantColor [_Color] combine texture * constant }
		SetTexture [_MainTex] { combine texture * previous DOUBLE, texture * primary }
	}
	// Depth into the shadow map, moved away by the light's bias; for a point light the distance
	// over the range into colour.
	Pass {
		Name "SHADOWCASTER"
		Tags { "LightMode" = "ShadowCaster" }
		Fog { Mode Off }
		ZWrite On ZTest LEqual Cull Off
		Program "vp" {
			SubProgram "gles " {
				Keywords { "SHADOWS_DEPTH" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 vireo_LightShadowBias;
void main() {
	highp vec4 p = glstate_matrix_mvp * _glesVertex;
	p.z += vireo_LightShadowBias.x;
	// Directional casters before the light's near plane are flattened onto it.
	p.z = mix(p.z, max(p.z, -p.w), vireo_LightShadowBias.y);
	gl_Position = p;
}
#endif
#ifdef FRAGMENT
void main() { gl_FragColor = vec4(0.0); }
#endif
"
			}
			SubProgram "gles " {
				Keywords { "SHADOWS_CUBE" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 _LightPositionRange;
varying highp vec3 xlv_VECTOR;
void main() {
	xlv_VECTOR = (_Object2World * _glesVertex).xyz - _LightPositionRange.xyz;
	gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform highp vec4 _LightPositionRange;
varying highp vec3 xlv_VECTOR;
void main() {
	highp float d = min(length(xlv_VECTOR) * _LightPositionRange.w, 0.999);
	highp vec4 e = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * d);
	gl_FragColor = e - e.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
}
#endif
"
			}
		}
		Program "fp" {
			SubProgram "gles " { Keywords { "SHADOWS_DEPTH" } "!!GLES" }
			SubProgram "gles " { Keywords { "SHADOWS_CUBE" } "!!GLES" }
		}
	}
}
}
