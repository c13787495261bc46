Shader "Diffuse" {
Properties {
	_Color ("Main Color", Color) = (1,1,1,1)
	_MainTex ("Base (RGB)", 2D) = "white" {}
}
SubShader {
	Tags { "RenderType"="Opaque" }
	LOD 200
	// The main directional light with its shadow, the ambient (spherical harmonics) and the
	// texture tinted by the colour; lightmapped objects take their light from the lightmap.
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
	highp vec4 world = _Object2World * _glesVertex;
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
	gl_FragColor = vec4(albedo.rgb * (xlv_AMBIENT + ndotl * 1.0 * _LightColor0.rgb), albedo.a);
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "DIRECTIONAL" "LIGHTMAP_ON" "DIRLIGHTMAP_OFF" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 _MainTex_ST;
uniform highp vec4 vireo_LightmapST;
varying highp vec2 xlv_TEXCOORD0;
varying mediump vec3 xlv_NORMAL;
varying highp vec2 xlv_LIGHTMAP;
void main() {
	highp vec4 world = _Object2World * _glesVertex;
	highp vec3 n = normalize(mat3(_Object2World) * _glesNormal);
	gl_Position = glstate_matrix_mvp * _glesVertex;
	xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
	xlv_NORMAL = n;
	xlv_LIGHTMAP = _glesMultiTexCoord1.xy * vireo_LightmapST.xy + vireo_LightmapST.zw;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform sampler2D vireo_Lightmap;
varying highp vec2 xlv_TEXCOORD0;
varying mediump vec3 xlv_NORMAL;
varying highp vec2 xlv_LIGHTMAP;
void main() {
	lowp vec4 albedo = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
	mediump vec3 light = 2.0 * texture2D(vireo_Lightmap, xlv_LIGHTMAP).rgb;
	gl_FragColor = vec4(albedo.rgb * light, albedo.a);
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "DIRECTIONAL" "LIGHTMAP_ON" "DIRLIGHTMAP_ON" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 _MainTex_ST;
uniform highp vec4 vireo_LightmapST;
varying highp vec2 xlv_TEXCOORD0;
varying mediump vec3 xlv_NORMAL;
varying highp vec2 xlv_LIGHTMAP;
void main() {
	highp vec4 world = _Object2World * _glesVertex;
	highp vec3 n = normalize(mat3(_Object2World) * _glesNormal);
	gl_Position = glstate_matrix_mvp * _glesVertex;
	xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
	xlv_NORMAL = n;
	xlv_LIGHTMAP = _glesMultiTexCoord1.xy * vireo_LightmapST.xy + vireo_LightmapST.zw;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform sampler2D vireo_Lightmap;
uniform sampler2D vireo_LightmapInd;
varying highp vec2 xlv_TEXCOORD0;
varying mediump vec3 xlv_NORMAL;
varying highp vec2 xlv_LIGHTMAP;
void main() {
	lowp vec4 albedo = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
	mediump vec3 light = 2.0 * texture2D(vireo_Lightmap, xlv_LIGHTMAP).rgb;
	light *= max(0.0, 2.0 * texture2D(vireo_LightmapInd, xlv_LIGHTMAP).z - 1.0);
	gl_FragColor = vec4(albedo.rgb * light, albedo.a);
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "DIRECTIONAL" "SHADOWS_DEPTH" }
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
uniform highp mat4 _World2Shadow;
varying highp vec2 xlv_TEXCOORD0;
varying mediump vec3 xlv_NORMAL;
varying mediump vec3 xlv_AMBIENT;
varying highp vec4 xlv_SHADOW;
varying highp vec3 xlv_WORLD;
void main() {
	highp vec4 world = _Object2World * _glesVertex;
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
	xlv_SHADOW = _World2Shadow * world;
	xlv_WORLD = world.xyz;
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
varying highp vec4 xlv_SHADOW;
varying highp vec3 xlv_WORLD;
uniform highp vec4 _LightShadowData;
uniform highp vec4 vireo_ShadowFadeCenterAndType;
uniform highp mat4 vireo_MatrixV;
highp float ShadowFade(highp vec3 world) {
	highp float viewZ = -(vireo_MatrixV * vec4(world, 1.0)).z;
	highp float sphere = distance(world, vireo_ShadowFadeCenterAndType.xyz);
	highp float d = mix(viewZ, sphere, vireo_ShadowFadeCenterAndType.w);
	return clamp(d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
uniform highp sampler2D _ShadowMapTexture;
lowp float Shadow(highp vec4 coord, highp vec3 world) {
	highp vec3 c = coord.xyz / coord.w;
	highp float d = texture2D(_ShadowMapTexture, c.xy).r;
	lowp float s = d < c.z ? _LightShadowData.x : 1.0;
	return clamp(s + ShadowFade(world), 0.0, 1.0);
}
void main() {
	lowp vec4 albedo = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
	mediump float ndotl = max(0.0, dot(normalize(xlv_NORMAL), _WorldSpaceLightPos0.xyz));
	gl_FragColor = vec4(albedo.rgb * (xlv_AMBIENT + ndotl * Shadow(xlv_SHADOW, xlv_WORLD) * _LightColor0.rgb), albedo.a);
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "DIRECTIONAL" "SHADOWS_DEPTH" "SHADOWS_SOFT" }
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
uniform highp mat4 _World2Shadow;
varying highp vec2 xlv_TEXCOORD0;
varying mediump vec3 xlv_NORMAL;
varying mediump vec3 xlv_AMBIENT;
varying highp vec4 xlv_SHADOW;
varying highp vec3 xlv_WORLD;
void main() {
	highp vec4 world = _Object2World * _glesVertex;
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
	xlv_SHADOW = _World2Shadow * world;
	xlv_WORLD = world.xyz;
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
varying highp vec4 xlv_SHADOW;
varying highp vec3 xlv_WORLD;
uniform highp vec4 _LightShadowData;
uniform highp vec4 vireo_ShadowFadeCenterAndType;
uniform highp mat4 vireo_MatrixV;
highp float ShadowFade(highp vec3 world) {
	highp float viewZ = -(vireo_MatrixV * vec4(world, 1.0)).z;
	highp float sphere = distance(world, vireo_ShadowFadeCenterAndType.xyz);
	highp float d = mix(viewZ, sphere, vireo_ShadowFadeCenterAndType.w);
	return clamp(d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
uniform highp sampler2D _ShadowMapTexture;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
lowp float Shadow(highp vec4 coord, highp vec3 world) {
	highp vec3 c = coord.xyz / coord.w;
	highp vec4 d = vec4(texture2D(_ShadowMapTexture, c.xy + _ShadowOffsets0.xy).r,
		texture2D(_ShadowMapTexture, c.xy + _ShadowOffsets1.xy).r,
		texture2D(_ShadowMapTexture, c.xy + _ShadowOffsets2.xy).r,
		texture2D(_ShadowMapTexture, c.xy + _ShadowOffsets3.xy).r);
	highp vec4 lit = vec4(greaterThanEqual(d, vec4(c.z)));
	lowp float s = mix(_LightShadowData.x, 1.0, dot(lit, vec4(0.25)));
	return clamp(s + ShadowFade(world), 0.0, 1.0);
}
void main() {
	lowp vec4 albedo = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
	mediump float ndotl = max(0.0, dot(normalize(xlv_NORMAL), _WorldSpaceLightPos0.xyz));
	gl_FragColor = vec4(albedo.rgb * (xlv_AMBIENT + ndotl * Shadow(xlv_SHADOW, xlv_WORLD) * _LightColor0.rgb), albedo.a);
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" }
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
varying highp vec4 xlv_SHADOW;
varying highp vec3 xlv_WORLD;
void main() {
	highp vec4 world = _Object2World * _glesVertex;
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
	xlv_SHADOW = vec4((gl_Position.xy + gl_Position.w) * 0.5, gl_Position.zw);
	xlv_WORLD = world.xyz;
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
varying highp vec4 xlv_SHADOW;
varying highp vec3 xlv_WORLD;
uniform highp sampler2D _ShadowMapTexture;
lowp float Shadow(highp vec4 screen, highp vec3 world) {
	return texture2D(_ShadowMapTexture, screen.xy / screen.w).r;
}
void main() {
	lowp vec4 albedo = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
	mediump float ndotl = max(0.0, dot(normalize(xlv_NORMAL), _WorldSpaceLightPos0.xyz));
	gl_FragColor = vec4(albedo.rgb * (xlv_AMBIENT + ndotl * Shadow(xlv_SHADOW, xlv_WORLD) * _LightColor0.rgb), albedo.a);
}
#endif
"
			}
		}
		Program "fp" {
			SubProgram "gles " { Keywords { "DIRECTIONAL" } "!!GLES" }
			SubProgram "gles " { Keywords { "DIRECTIONAL" "LIGHTMAP_ON" "DIRLIGHTMAP_OFF" } "!!GLES" }
			SubProgram "gles " { Keywords { "DIRECTIONAL" "LIGHTMAP_ON" "DIRLIGHTMAP_ON" } "!!GLES" }
			SubProgram "gles " { Keywords { "DIRECTIONAL" "SHADOWS_DEPTH" } "!!GLES" }
			SubProgram "gles " { Keywords { "DIRECTIONAL" "SHADOWS_DEPTH" "SHADOWS_SOFT" } "!!GLES" }
			SubProgram "gles " { Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" } "!!GLES" }
		}
	}
	// One further pixel light, added on top, with its shadow.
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
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _MainTex_ST;
varying highp vec2 xlv_TEXCOORD0;
varying mediump vec3 xlv_NORMAL;
varying mediump vec3 xlv_LIGHTDIR;
varying highp vec4 xlv_LIGHTCOORD;
void main() {
	highp vec4 world = _Object2World * _glesVertex;
	gl_Position = glstate_matrix_mvp * _glesVertex;
	xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
	xlv_NORMAL = mat3(_Object2World) * _glesNormal;
	xlv_LIGHTDIR = _WorldSpaceLightPos0.xyz - world.xyz;
	xlv_LIGHTCOORD = _LightMatrix0 * world;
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
varying highp vec4 xlv_LIGHTCOORD;
void main() {
	lowp vec4 albedo = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
	highp float d = dot(xlv_LIGHTCOORD.xyz, xlv_LIGHTCOORD.xyz);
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
	highp vec4 world = _Object2World * _glesVertex;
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
	lowp float atten = 1.0;
	mediump float ndotl = max(0.0, dot(normalize(xlv_NORMAL), _WorldSpaceLightPos0.xyz));
	gl_FragColor = vec4(albedo.rgb * _LightColor0.rgb * (ndotl * atten), 0.0);
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "SPOT" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _MainTex_ST;
varying highp vec2 xlv_TEXCOORD0;
varying mediump vec3 xlv_NORMAL;
varying mediump vec3 xlv_LIGHTDIR;
varying highp vec4 xlv_LIGHTCOORD;
void main() {
	highp vec4 world = _Object2World * _glesVertex;
	gl_Position = glstate_matrix_mvp * _glesVertex;
	xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
	xlv_NORMAL = mat3(_Object2World) * _glesNormal;
	xlv_LIGHTDIR = _WorldSpaceLightPos0.xyz - world.xyz;
	xlv_LIGHTCOORD = _LightMatrix0 * world;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _LightTexture0;
uniform sampler2D _LightTextureB0;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
varying highp vec2 xlv_TEXCOORD0;
varying mediump vec3 xlv_NORMAL;
varying mediump vec3 xlv_LIGHTDIR;
varying highp vec4 xlv_LIGHTCOORD;
void main() {
	lowp vec4 albedo = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
	highp float d = dot(xlv_LIGHTCOORD.xyz, xlv_LIGHTCOORD.xyz);
	lowp float cookie = texture2D(_LightTexture0, xlv_LIGHTCOORD.xy / xlv_LIGHTCOORD.w + 0.5).a;
	lowp float atten = (xlv_LIGHTCOORD.z > 0.0 ? 1.0 : 0.0) * cookie * texture2D(_LightTextureB0, vec2(d, d)).a;
	mediump float ndotl = max(0.0, dot(normalize(xlv_NORMAL), normalize(xlv_LIGHTDIR)));
	gl_FragColor = vec4(albedo.rgb * _LightColor0.rgb * (ndotl * atten), 0.0);
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "POINT" "SHADOWS_CUBE" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _MainTex_ST;
varying highp vec2 xlv_TEXCOORD0;
varying mediump vec3 xlv_NORMAL;
varying mediump vec3 xlv_LIGHTDIR;
varying highp vec4 xlv_LIGHTCOORD;
varying highp vec3 xlv_WORLD;
void main() {
	highp vec4 world = _Object2World * _glesVertex;
	gl_Position = glstate_matrix_mvp * _glesVertex;
	xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
	xlv_NORMAL = mat3(_Object2World) * _glesNormal;
	xlv_LIGHTDIR = _WorldSpaceLightPos0.xyz - world.xyz;
	xlv_LIGHTCOORD = _LightMatrix0 * world;
	xlv_WORLD = world.xyz;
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
varying highp vec4 xlv_LIGHTCOORD;
varying highp vec3 xlv_WORLD;
uniform highp vec4 _LightShadowData;
uniform highp vec4 vireo_ShadowFadeCenterAndType;
uniform highp mat4 vireo_MatrixV;
highp float ShadowFade(highp vec3 world) {
	highp float viewZ = -(vireo_MatrixV * vec4(world, 1.0)).z;
	highp float sphere = distance(world, vireo_ShadowFadeCenterAndType.xyz);
	highp float d = mix(viewZ, sphere, vireo_ShadowFadeCenterAndType.w);
	return clamp(d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
uniform highp vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
lowp float ShadowCube(highp vec3 world) {
	highp vec3 v = world - _LightPositionRange.xyz;
	highp float dist = length(v) * _LightPositionRange.w;
	highp float stored = dot(textureCube(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
	lowp float s = stored < dist * 0.97 ? _LightShadowData.x : 1.0;
	return clamp(s + ShadowFade(world), 0.0, 1.0);
}
void main() {
	lowp vec4 albedo = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
	highp float d = dot(xlv_LIGHTCOORD.xyz, xlv_LIGHTCOORD.xyz);
	lowp float atten = texture2D(_LightTextureB0, vec2(d, d)).a;
	mediump float ndotl = max(0.0, dot(normalize(xlv_NORMAL), normalize(xlv_LIGHTDIR)));
	atten *= ShadowCube(xlv_WORLD);
	gl_FragColor = vec4(albedo.rgb * _LightColor0.rgb * (ndotl * atten), 0.0);
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "SPOT" "SHADOWS_DEPTH" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _MainTex_ST;
varying highp vec2 xlv_TEXCOORD0;
varying mediump vec3 xlv_NORMAL;
varying mediump vec3 xlv_LIGHTDIR;
varying highp vec4 xlv_LIGHTCOORD;
varying highp vec3 xlv_WORLD;
varying highp vec4 xlv_SHADOW;
void main() {
	highp vec4 world = _Object2World * _glesVertex;
	gl_Position = glstate_matrix_mvp * _glesVertex;
	xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
	xlv_NORMAL = mat3(_Object2World) * _glesNormal;
	xlv_LIGHTDIR = _WorldSpaceLightPos0.xyz - world.xyz;
	xlv_LIGHTCOORD = _LightMatrix0 * world;
	xlv_WORLD = world.xyz;
	xlv_SHADOW = _World2Shadow * world;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _LightTexture0;
uniform sampler2D _LightTextureB0;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
varying highp vec2 xlv_TEXCOORD0;
varying mediump vec3 xlv_NORMAL;
varying mediump vec3 xlv_LIGHTDIR;
varying highp vec4 xlv_LIGHTCOORD;
varying highp vec3 xlv_WORLD;
varying highp vec4 xlv_SHADOW;
uniform highp vec4 _LightShadowData;
uniform highp vec4 vireo_ShadowFadeCenterAndType;
uniform highp mat4 vireo_MatrixV;
highp float ShadowFade(highp vec3 world) {
	highp float viewZ = -(vireo_MatrixV * vec4(world, 1.0)).z;
	highp float sphere = distance(world, vireo_ShadowFadeCenterAndType.xyz);
	highp float d = mix(viewZ, sphere, vireo_ShadowFadeCenterAndType.w);
	return clamp(d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
uniform highp sampler2D _ShadowMapTexture;
lowp float Shadow(highp vec4 coord, highp vec3 world) {
	highp vec3 c = coord.xyz / coord.w;
	highp float d = texture2D(_ShadowMapTexture, c.xy).r;
	lowp float s = d < c.z ? _LightShadowData.x : 1.0;
	return clamp(s + ShadowFade(world), 0.0, 1.0);
}
void main() {
	lowp vec4 albedo = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
	highp float d = dot(xlv_LIGHTCOORD.xyz, xlv_LIGHTCOORD.xyz);
	lowp float cookie = texture2D(_LightTexture0, xlv_LIGHTCOORD.xy / xlv_LIGHTCOORD.w + 0.5).a;
	lowp float atten = (xlv_LIGHTCOORD.z > 0.0 ? 1.0 : 0.0) * cookie * texture2D(_LightTextureB0, vec2(d, d)).a;
	mediump float ndotl = max(0.0, dot(normalize(xlv_NORMAL), normalize(xlv_LIGHTDIR)));
	atten *= Shadow(xlv_SHADOW, xlv_WORLD);
	gl_FragColor = vec4(albedo.rgb * _LightColor0.rgb * (ndotl * atten), 0.0);
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "DIRECTIONAL" "SHADOWS_DEPTH" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _MainTex_ST;
varying highp vec2 xlv_TEXCOORD0;
varying mediump vec3 xlv_NORMAL;
varying highp vec3 xlv_WORLD;
varying highp vec4 xlv_SHADOW;
void main() {
	highp vec4 world = _Object2World * _glesVertex;
	gl_Position = glstate_matrix_mvp * _glesVertex;
	xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
	xlv_NORMAL = mat3(_Object2World) * _glesNormal;
	xlv_WORLD = world.xyz;
	xlv_SHADOW = _World2Shadow * world;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
uniform mediump vec4 _WorldSpaceLightPos0;
varying highp vec2 xlv_TEXCOORD0;
varying mediump vec3 xlv_NORMAL;
varying highp vec3 xlv_WORLD;
varying highp vec4 xlv_SHADOW;
uniform highp vec4 _LightShadowData;
uniform highp vec4 vireo_ShadowFadeCenterAndType;
uniform highp mat4 vireo_MatrixV;
highp float ShadowFade(highp vec3 world) {
	highp float viewZ = -(vireo_MatrixV * vec4(world, 1.0)).z;
	highp float sphere = distance(world, vireo_ShadowFadeCenterAndType.xyz);
	highp float d = mix(viewZ, sphere, vireo_ShadowFadeCenterAndType.w);
	return clamp(d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
uniform highp sampler2D _ShadowMapTexture;
lowp float Shadow(highp vec4 coord, highp vec3 world) {
	highp vec3 c = coord.xyz / coord.w;
	highp float d = texture2D(_ShadowMapTexture, c.xy).r;
	lowp float s = d < c.z ? _LightShadowData.x : 1.0;
	return clamp(s + ShadowFade(world), 0.0, 1.0);
}
void main() {
	lowp vec4 albedo = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
	lowp float atten = 1.0;
	mediump float ndotl = max(0.0, dot(normalize(xlv_NORMAL), _WorldSpaceLightPos0.xyz));
	atten *= Shadow(xlv_SHADOW, xlv_WORLD);
	gl_FragColor = vec4(albedo.rgb * _LightColor0.rgb * (ndotl * atten), 0.0);
}
#endif
"
			}
		}
		Program "fp" {
			SubProgram "gles " { Keywords { "POINT" } "!!GLES" }
			SubProgram "gles " { Keywords { "DIRECTIONAL" } "!!GLES" }
			SubProgram "gles " { Keywords { "SPOT" } "!!GLES" }
			SubProgram "gles " { Keywords { "POINT" "SHADOWS_CUBE" } "!!GLES" }
			SubProgram "gles " { Keywords { "SPOT" "SHADOWS_DEPTH" } "!!GLES" }
			SubProgram "gles " { Keywords { "DIRECTIONAL" "SHADOWS_DEPTH" } "!!GLES" }
		}
	}
	// Deferred lighting: the surface normal into the base texture ...
	Pass {
		Name "PREPASS"
		Tags { "LightMode" = "PrePassBase" }
		Fog { Mode Off }
		Program "vp" {
			SubProgram "gles " {
				Keywords {  }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying mediump vec3 xlv_NORMAL;
void main() {
	gl_Position = glstate_matrix_mvp * _glesVertex;
	xlv_NORMAL = mat3(_Object2World) * _glesNormal;
}
#endif
#ifdef FRAGMENT
varying mediump vec3 xlv_NORMAL;
void main() {
	// A diffuse surface: no specular power.
	gl_FragColor = vec4(normalize(xlv_NORMAL) * 0.5 + 0.5, 0.0);
}
#endif
"
			}
		}
		Program "fp" {
			SubProgram "gles " { Keywords {  } "!!GLES" }
		}
	}
	// ... and the texture lit by the light buffer and the ambient, the same light as the forward passes.
	Pass {
		Name "PREPASS"
		Tags { "LightMode" = "PrePassFinal" }
		ZWrite Off
		Program "vp" {
			SubProgram "gles " {
				Keywords { "LIGHTMAP_OFF" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
#ifdef LIGHTMAP_ON
attribute vec4 _glesMultiTexCoord1;
uniform highp vec4 vireo_LightmapST;
varying highp vec2 xlv_LIGHTMAP;
#endif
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
varying highp vec4 xlv_SCREEN;
varying mediump vec3 xlv_AMBIENT;
void main() {
	highp vec4 p = glstate_matrix_mvp * _glesVertex;
	gl_Position = p;
	xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
	xlv_SCREEN = vec4((p.xy + p.w) * 0.5, p.zw);
#ifdef LIGHTMAP_ON
	xlv_LIGHTMAP = _glesMultiTexCoord1.xy * vireo_LightmapST.xy + vireo_LightmapST.zw;
	xlv_AMBIENT = vec3(0.0);
#else
	highp vec3 n = normalize(mat3(_Object2World) * _glesNormal);
	highp vec4 n1 = vec4(n, 1.0);
	highp vec3 sh = vec3(dot(vireo_SHAr, n1), dot(vireo_SHAg, n1), dot(vireo_SHAb, n1));
	highp vec4 q = n.xyzz * n.yzzx;
	sh += vec3(dot(vireo_SHBr, q), dot(vireo_SHBg, q), dot(vireo_SHBb, q));
	sh += vireo_SHC.rgb * (n.x * n.x - n.y * n.y);
	xlv_AMBIENT = sh;
#endif
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp sampler2D _LightBuffer;
#ifdef LIGHTMAP_ON
uniform sampler2D vireo_Lightmap;
varying highp vec2 xlv_LIGHTMAP;
#endif
varying highp vec2 xlv_TEXCOORD0;
varying highp vec4 xlv_SCREEN;
varying mediump vec3 xlv_AMBIENT;
void main() {
	lowp vec4 albedo = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
	highp vec4 light = texture2D(_LightBuffer, xlv_SCREEN.xy / xlv_SCREEN.w);
#ifndef HDR_LIGHT_PREPASS_ON
	light = -log2(max(light, vec4(0.0001)));
#endif
	highp vec3 total = light.rgb + xlv_AMBIENT;
#ifdef LIGHTMAP_ON
	total += 2.0 * texture2D(vireo_Lightmap, xlv_LIGHTMAP).rgb;
#endif
	gl_FragColor = vec4(albedo.rgb * total, albedo.a);
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "LIGHTMAP_OFF" "HDR_LIGHT_PREPASS_ON" }
"!!GLES
#define HDR_LIGHT_PREPASS_ON 1

#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
#ifdef LIGHTMAP_ON
attribute vec4 _glesMultiTexCoord1;
uniform highp vec4 vireo_LightmapST;
varying highp vec2 xlv_LIGHTMAP;
#endif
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
varying highp vec4 xlv_SCREEN;
varying mediump vec3 xlv_AMBIENT;
void main() {
	highp vec4 p = glstate_matrix_mvp * _glesVertex;
	gl_Position = p;
	xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
	xlv_SCREEN = vec4((p.xy + p.w) * 0.5, p.zw);
#ifdef LIGHTMAP_ON
	xlv_LIGHTMAP = _glesMultiTexCoord1.xy * vireo_LightmapST.xy + vireo_LightmapST.zw;
	xlv_AMBIENT = vec3(0.0);
#else
	highp vec3 n = normalize(mat3(_Object2World) * _glesNormal);
	highp vec4 n1 = vec4(n, 1.0);
	highp vec3 sh = vec3(dot(vireo_SHAr, n1), dot(vireo_SHAg, n1), dot(vireo_SHAb, n1));
	highp vec4 q = n.xyzz * n.yzzx;
	sh += vec3(dot(vireo_SHBr, q), dot(vireo_SHBg, q), dot(vireo_SHBb, q));
	sh += vireo_SHC.rgb * (n.x * n.x - n.y * n.y);
	xlv_AMBIENT = sh;
#endif
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp sampler2D _LightBuffer;
#ifdef LIGHTMAP_ON
uniform sampler2D vireo_Lightmap;
varying highp vec2 xlv_LIGHTMAP;
#endif
varying highp vec2 xlv_TEXCOORD0;
varying highp vec4 xlv_SCREEN;
varying mediump vec3 xlv_AMBIENT;
void main() {
	lowp vec4 albedo = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
	highp vec4 light = texture2D(_LightBuffer, xlv_SCREEN.xy / xlv_SCREEN.w);
#ifndef HDR_LIGHT_PREPASS_ON
	light = -log2(max(light, vec4(0.0001)));
#endif
	highp vec3 total = light.rgb + xlv_AMBIENT;
#ifdef LIGHTMAP_ON
	total += 2.0 * texture2D(vireo_Lightmap, xlv_LIGHTMAP).rgb;
#endif
	gl_FragColor = vec4(albedo.rgb * total, albedo.a);
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "LIGHTMAP_ON" }
"!!GLES
#define LIGHTMAP_ON 1

#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
#ifdef LIGHTMAP_ON
attribute vec4 _glesMultiTexCoord1;
uniform highp vec4 vireo_LightmapST;
varying highp vec2 xlv_LIGHTMAP;
#endif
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
varying highp vec4 xlv_SCREEN;
varying mediump vec3 xlv_AMBIENT;
void main() {
	highp vec4 p = glstate_matrix_mvp * _glesVertex;
	gl_Position = p;
	xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
	xlv_SCREEN = vec4((p.xy + p.w) * 0.5, p.zw);
#ifdef LIGHTMAP_ON
	xlv_LIGHTMAP = _glesMultiTexCoord1.xy * vireo_LightmapST.xy + vireo_LightmapST.zw;
	xlv_AMBIENT = vec3(0.0);
#else
	highp vec3 n = normalize(mat3(_Object2World) * _glesNormal);
	highp vec4 n1 = vec4(n, 1.0);
	highp vec3 sh = vec3(dot(vireo_SHAr, n1), dot(vireo_SHAg, n1), dot(vireo_SHAb, n1));
	highp vec4 q = n.xyzz * n.yzzx;
	sh += vec3(dot(vireo_SHBr, q), dot(vireo_SHBg, q), dot(vireo_SHBb, q));
	sh += vireo_SHC.rgb * (n.x * n.x - n.y * n.y);
	xlv_AMBIENT = sh;
#endif
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp sampler2D _LightBuffer;
#ifdef LIGHTMAP_ON
uniform sampler2D vireo_Lightmap;
varying highp vec2 xlv_LIGHTMAP;
#endif
varying highp vec2 xlv_TEXCOORD0;
varying highp vec4 xlv_SCREEN;
varying mediump vec3 xlv_AMBIENT;
void main() {
	lowp vec4 albedo = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
	highp vec4 light = texture2D(_LightBuffer, xlv_SCREEN.xy / xlv_SCREEN.w);
#ifndef HDR_LIGHT_PREPASS_ON
	light = -log2(max(light, vec4(0.0001)));
#endif
	highp vec3 total = light.rgb + xlv_AMBIENT;
#ifdef LIGHTMAP_ON
	total += 2.0 * texture2D(vireo_Lightmap, xlv_LIGHTMAP).rgb;
#endif
	gl_FragColor = vec4(albedo.rgb * total, albedo.a);
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "LIGHTMAP_ON" "HDR_LIGHT_PREPASS_ON" }
"!!GLES
#define HDR_LIGHT_PREPASS_ON 1
#define LIGHTMAP_ON 1

#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
#ifdef LIGHTMAP_ON
attribute vec4 _glesMultiTexCoord1;
uniform highp vec4 vireo_LightmapST;
varying highp vec2 xlv_LIGHTMAP;
#endif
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
varying highp vec4 xlv_SCREEN;
varying mediump vec3 xlv_AMBIENT;
void main() {
	highp vec4 p = glstate_matrix_mvp * _glesVertex;
	gl_Position = p;
	xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
	xlv_SCREEN = vec4((p.xy + p.w) * 0.5, p.zw);
#ifdef LIGHTMAP_ON
	xlv_LIGHTMAP = _glesMultiTexCoord1.xy * vireo_LightmapST.xy + vireo_LightmapST.zw;
	xlv_AMBIENT = vec3(0.0);
#else
	highp vec3 n = normalize(mat3(_Object2World) * _glesNormal);
	highp vec4 n1 = vec4(n, 1.0);
	highp vec3 sh = vec3(dot(vireo_SHAr, n1), dot(vireo_SHAg, n1), dot(vireo_SHAb, n1));
	highp vec4 q = n.xyzz * n.yzzx;
	sh += vec3(dot(vireo_SHBr, q), dot(vireo_SHBg, q), dot(vireo_SHBb, q));
	sh += vireo_SHC.rgb * (n.x * n.x - n.y * n.y);
	xlv_AMBIENT = sh;
#endif
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp sampler2D _LightBuffer;
#ifdef LIGHTMAP_ON
uniform sampler2D vireo_Lightmap;
varying highp vec2 xlv_LIGHTMAP;
#endif
varying highp vec2 xlv_TEXCOORD0;
varying highp vec4 xlv_SCREEN;
varying mediump vec3 xlv_AMBIENT;
void main() {
	lowp vec4 albedo = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
	highp vec4 light = texture2D(_LightBuffer, xlv_SCREEN.xy / xlv_SCREEN.w);
#ifndef HDR_LIGHT_PREPASS_ON
	light = -log2(max(light, vec4(0.0001)));
#endif
	highp vec3 total = light.rgb + xlv_AMBIENT;
#ifdef LIGHTMAP_ON
	total += 2.0 * texture2D(vireo_Lightmap, xlv_LIGHTMAP).rgb;
#endif
	gl_FragColor = vec4(albedo.rgb * total, albedo.a);
}
#endif
"
			}
		}
		Program "fp" {
			SubProgram "gles " { Keywords { "LIGHTMAP_OFF" } "!!GLES" }
			SubProgram "gles " { Keywords { "LIGHTMAP_OFF" "HDR_LIGHT_PREPASS_ON" } "!!GLES" }
			SubProgram "gles " { Keywords { "LIGHTMAP_ON" } "!!GLES" }
			SubProgram "gles " { Keywords { "LIGHTMAP_ON" "HDR_LIGHT_PREPASS_ON" } "!!GLES" }
		}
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
	// The directional light's shadow at each pixel, from the cascade that holds it.
	Pass {
		Name "SHADOWCOLLECTOR"
		Tags { "LightMode" = "ShadowCollector" }
		Fog { Mode Off }
		ZWrite On ZTest LEqual
		Program "vp" {
			SubProgram "gles " {
				Keywords { "SHADOWS_DEPTH" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 vireo_MatrixV;
varying highp vec3 xlv_WORLD;
varying highp float xlv_DEPTH;
void main() {
	highp vec4 world = _Object2World * _glesVertex;
	xlv_WORLD = world.xyz;
	xlv_DEPTH = -(vireo_MatrixV * world).z;
	gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform highp mat4 _World2Shadow;
uniform highp mat4 _World2Shadow1;
uniform highp mat4 _World2Shadow2;
uniform highp mat4 _World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 _LightShadowData;
uniform highp vec4 vireo_ShadowFadeCenterAndType;
uniform highp sampler2D _ShadowMapTexture;
varying highp vec3 xlv_WORLD;
varying highp float xlv_DEPTH;
void main() {
	// The cascade whose split range holds the view depth.
	highp vec4 near = vec4(greaterThanEqual(vec4(xlv_DEPTH), _LightSplitsNear));
	highp vec4 far = vec4(lessThan(vec4(xlv_DEPTH), _LightSplitsFar));
	highp vec4 w = near * far;
	highp vec4 world = vec4(xlv_WORLD, 1.0);
	highp vec4 c = (_World2Shadow * world) * w.x + (_World2Shadow1 * world) * w.y + (_World2Shadow2 * world) * w.z +
		(_World2Shadow3 * world) * w.w;
	highp float d = texture2D(_ShadowMapTexture, c.xy).r;
	lowp float s = d < c.z ? _LightShadowData.x : 1.0;
	highp float sphere = distance(xlv_WORLD, vireo_ShadowFadeCenterAndType.xyz);
	highp float z = mix(xlv_DEPTH, sphere, vireo_ShadowFadeCenterAndType.w);
	gl_FragColor = vec4(clamp(s + clamp(z * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0), 0.0, 1.0));
}
#endif
"
			}
		}
		Program "fp" {
			SubProgram "gles " { Keywords { "SHADOWS_DEPTH" } "!!GLES" }
		}
	}
}
Fallback "VertexLit"
}
