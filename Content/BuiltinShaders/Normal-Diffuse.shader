Shader "Diffuse" {
Properties {
	_Color ("Main Color", Color) = (1,1,1,1)
	_MainTex ("Base (RGB)", 2D) = "white" {}
}
SubShader {
	Tags { "RenderType"="Opaque" }
	LOD 200
	// The main directional light, the ambient (spherical harmonics) and the texture tinted by
	// the colour.
	Pass {
		Name "FORWARD"
		Tags { "LightMode" = "ForwardBase" }
		Program "vp" {
			SubProgram "gles " {
				Keywords { "DIRECTIONAL" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 _MainTex_ST;
uniform highp vec4 vireo_SHAr;
uniform highp vec4 vireo_SHAg;
uniform highp vec4 vireo_SHAb;
uniform highp vec4 vireo_SHBr;
uniform highp vec4 vireo_SHBg;
uniform highp vec4 vireo_SHBb;
uniform highp vec4 vireo_SHC;
varying highp vec2 xlv_TEXCOORD0;
varying mediump vec3 xlv_NORMAL;
varying mediump vec3 xlv_AMBIENT;
void main() {
	highp vec3 n = normalize(mat3(_Object2World) * _glesNormal);
	highp vec4 n1 = vec4(n, 1.0);
	highp vec3 sh = vec3(dot(vireo_SHAr, n1), dot(vireo_SHAg, n1), dot(vireo_SHAb, n1));
	highp vec4 q = n.xyzz * n.yzzx;
	sh += vec3(dot(vireo_SHBr, q), dot(vireo_SHBg, q), dot(vireo_SHBb, q));
	sh += vireo_SHC.rgb * (n.x * n.x - n.y * n.y);
	gl_Position = glstate_matrix_mvp * _glesVertex;
	xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
	xlv_NORMAL = n;
	xlv_AMBIENT = sh;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
uniform mediump vec4 _WorldSpaceLightPos0;
varying highp vec2 xlv_TEXCOORD0;
varying mediump vec3 xlv_NORMAL;
varying mediump vec3 xlv_AMBIENT;
void main() {
	lowp vec4 albedo = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
	mediump float ndotl = max(0.0, dot(normalize(xlv_NORMAL), _WorldSpaceLightPos0.xyz));
	gl_FragColor = vec4(albedo.rgb * (xlv_AMBIENT + ndotl * _LightColor0.rgb), albedo.a);
}
#endif
"
			}
		}
		Program "fp" { SubProgram "gles " { Keywords { "DIRECTIONAL" } "!!GLES" } }
	}
	// One further pixel light, added on top.
	Pass {
		Name "FORWARD"
		Tags { "LightMode" = "ForwardAdd" }
		ZWrite Off Blend One One Fog { Color (0,0,0,0) }
		Program "vp" {
			SubProgram "gles " {
				Keywords { "POINT" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _MainTex_ST;
uniform highp vec4 _WorldSpaceLightPos0;
varying highp vec2 xlv_TEXCOORD0;
varying mediump vec3 xlv_NORMAL;
varying mediump vec3 xlv_LIGHTDIR;
varying highp vec3 xlv_LIGHTCOORD;
void main() {
	highp vec4 world = _Object2World * _glesVertex;
	gl_Position = glstate_matrix_mvp * _glesVertex;
	xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
	xlv_NORMAL = mat3(_Object2World) * _glesNormal;
	xlv_LIGHTDIR = _WorldSpaceLightPos0.xyz - world.xyz;
	xlv_LIGHTCOORD = (_LightMatrix0 * world).xyz;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _LightTextureB0;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
varying highp vec2 xlv_TEXCOORD0;
varying mediump vec3 xlv_NORMAL;
varying mediump vec3 xlv_LIGHTDIR;
varying highp vec3 xlv_LIGHTCOORD;
void main() {
	lowp vec4 albedo = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
	highp float d = dot(xlv_LIGHTCOORD, xlv_LIGHTCOORD);
	lowp float atten = texture2D(_LightTextureB0, vec2(d, d)).a;
	mediump float ndotl = max(0.0, dot(normalize(xlv_NORMAL), normalize(xlv_LIGHTDIR)));
	gl_FragColor = vec4(albedo.rgb * _LightColor0.rgb * (ndotl * atten), 0.0);
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "DIRECTIONAL" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 _MainTex_ST;
varying highp vec2 xlv_TEXCOORD0;
varying mediump vec3 xlv_NORMAL;
void main() {
	gl_Position = glstate_matrix_mvp * _glesVertex;
	xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
	xlv_NORMAL = mat3(_Object2World) * _glesNormal;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
uniform mediump vec4 _WorldSpaceLightPos0;
varying highp vec2 xlv_TEXCOORD0;
varying mediump vec3 xlv_NORMAL;
void main() {
	lowp vec4 albedo = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
	mediump float ndotl = max(0.0, dot(normalize(xlv_NORMAL), _WorldSpaceLightPos0.xyz));
	gl_FragColor = vec4(albedo.rgb * _LightColor0.rgb * ndotl, 0.0);
}
#endif
"
			}
		}
		Program "fp" {
			SubProgram "gles " { Keywords { "POINT" } "!!GLES" }
			SubProgram "gles " { Keywords { "DIRECTIONAL" } "!!GLES" }
		}
	}
}
Fallback "VertexLit"
}
