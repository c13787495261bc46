Shader "Hidden/Internal-PrePassLighting" {
Properties {
	_LightTexture0 ("", any) = "" {}
	_LightTextureB0 ("", 2D) = "" {}
	_ShadowMapTexture ("", any) = "" {}
}
// One visible light into the light buffer, from the depth and the surface normals the base
// pass left; the loop limits it to its pixels by stencil.
SubShader {
	// Light as 2^-light, multiplied into a buffer cleared to white.
	Pass {
		ZWrite Off ZTest LEqual Cull Back Fog { Mode Off }
		Blend DstColor Zero
		Program "vp" {
			SubProgram "gles " {
				Keywords { "POINT" }
"!!GLES
#define POINT 1

#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 vireo_MatrixV;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main() {
	highp vec4 p = glstate_matrix_mvp * _glesVertex;
	gl_Position = p;
	xlv_SCREEN = vec4((p.xy + p.w) * 0.5, p.zw);
	// The screen quad brings its camera-space ray as the normal; the sphere has none, and its
	// ray is its own position in front of the camera.
	highp vec3 v = (vireo_MatrixV * _glesVertex).xyz;
	xlv_RAY = dot(_glesNormal, _glesNormal) > 0.0 ? _glesNormal : vec3(v.xy, -v.z);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ProjectionParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(POINT_COOKIE) || defined(DIRECTIONAL_COOKIE)
uniform highp mat4 _LightMatrix0;
#endif
#if defined(POINT_COOKIE)
uniform lowp samplerCube _LightTexture0;
#elif defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#endif
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp vec4 _LightShadowData;
uniform highp vec4 vireo_ShadowFadeCenterAndType;
#endif
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main() {
	highp vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
	highp float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
	highp vec3 local = xlv_RAY * (_ProjectionParams.z / xlv_RAY.z) * depth;
	highp vec3 world = (_CameraToWorld * vec4(local, 1.0)).xyz;
	mediump vec4 surface = texture2D(_CameraNormalsTexture, uv);
	mediump vec3 n = normalize(surface.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
	mediump vec3 toLight = -_LightDir.xyz;
	highp float atten = 1.0;
#else
	highp vec3 offset = _LightPos.xyz - world;
	highp float d = dot(offset, offset) * _LightPos.w;
	highp float atten = texture2D(_LightTextureB0, vec2(d, d)).a;
	mediump vec3 toLight = normalize(offset);
#endif
#if defined(SPOT)
	highp vec4 c = _LightMatrix0 * vec4(world, 1.0);
	atten *= (c.w > 0.0 ? 1.0 : 0.0) * texture2D(_LightTexture0, c.xy / c.w).a;
#endif
#if defined(POINT_COOKIE)
	atten *= textureCube(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).a;
#endif
#if defined(DIRECTIONAL_COOKIE)
	atten *= texture2D(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).a;
#endif
#if defined(SHADOWS_SCREEN)
	atten *= texture2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
	highp float fade = clamp(mix(depth * _ProjectionParams.z, distance(world, vireo_ShadowFadeCenterAndType.xyz),
		vireo_ShadowFadeCenterAndType.w) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
#endif
#if defined(SHADOWS_DEPTH)
	highp vec4 s = _World2Shadow * vec4(world, 1.0);
	highp vec3 sc = s.xyz / s.w;
	atten *= clamp((texture2D(_ShadowMapTexture, sc.xy).r < sc.z ? _LightShadowData.x : 1.0) + fade, 0.0, 1.0);
#endif
#if defined(SHADOWS_CUBE)
	highp vec3 sv = world - _LightPositionRange.xyz;
	highp float stored = dot(textureCube(_ShadowMapTexture, sv), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
	atten *= clamp((stored < length(sv) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0) + fade, 0.0, 1.0);
#endif
	mediump float ndotl = max(0.0, dot(n, toLight));
	// The light colour comes doubled; the buffer holds the light the forward passes give.
	highp vec3 light = _LightColor.rgb * (ndotl * atten * 0.5);
#ifdef HDR_PASS
	gl_FragColor = vec4(light, 0.0);
#else
	gl_FragColor = exp2(-vec4(light, 0.0));
#endif
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "DIRECTIONAL" }
"!!GLES
#define DIRECTIONAL 1

#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 vireo_MatrixV;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main() {
	highp vec4 p = glstate_matrix_mvp * _glesVertex;
	gl_Position = p;
	xlv_SCREEN = vec4((p.xy + p.w) * 0.5, p.zw);
	// The screen quad brings its camera-space ray as the normal; the sphere has none, and its
	// ray is its own position in front of the camera.
	highp vec3 v = (vireo_MatrixV * _glesVertex).xyz;
	xlv_RAY = dot(_glesNormal, _glesNormal) > 0.0 ? _glesNormal : vec3(v.xy, -v.z);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ProjectionParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(POINT_COOKIE) || defined(DIRECTIONAL_COOKIE)
uniform highp mat4 _LightMatrix0;
#endif
#if defined(POINT_COOKIE)
uniform lowp samplerCube _LightTexture0;
#elif defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#endif
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp vec4 _LightShadowData;
uniform highp vec4 vireo_ShadowFadeCenterAndType;
#endif
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main() {
	highp vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
	highp float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
	highp vec3 local = xlv_RAY * (_ProjectionParams.z / xlv_RAY.z) * depth;
	highp vec3 world = (_CameraToWorld * vec4(local, 1.0)).xyz;
	mediump vec4 surface = texture2D(_CameraNormalsTexture, uv);
	mediump vec3 n = normalize(surface.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
	mediump vec3 toLight = -_LightDir.xyz;
	highp float atten = 1.0;
#else
	highp vec3 offset = _LightPos.xyz - world;
	highp float d = dot(offset, offset) * _LightPos.w;
	highp float atten = texture2D(_LightTextureB0, vec2(d, d)).a;
	mediump vec3 toLight = normalize(offset);
#endif
#if defined(SPOT)
	highp vec4 c = _LightMatrix0 * vec4(world, 1.0);
	atten *= (c.w > 0.0 ? 1.0 : 0.0) * texture2D(_LightTexture0, c.xy / c.w).a;
#endif
#if defined(POINT_COOKIE)
	atten *= textureCube(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).a;
#endif
#if defined(DIRECTIONAL_COOKIE)
	atten *= texture2D(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).a;
#endif
#if defined(SHADOWS_SCREEN)
	atten *= texture2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
	highp float fade = clamp(mix(depth * _ProjectionParams.z, distance(world, vireo_ShadowFadeCenterAndType.xyz),
		vireo_ShadowFadeCenterAndType.w) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
#endif
#if defined(SHADOWS_DEPTH)
	highp vec4 s = _World2Shadow * vec4(world, 1.0);
	highp vec3 sc = s.xyz / s.w;
	atten *= clamp((texture2D(_ShadowMapTexture, sc.xy).r < sc.z ? _LightShadowData.x : 1.0) + fade, 0.0, 1.0);
#endif
#if defined(SHADOWS_CUBE)
	highp vec3 sv = world - _LightPositionRange.xyz;
	highp float stored = dot(textureCube(_ShadowMapTexture, sv), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
	atten *= clamp((stored < length(sv) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0) + fade, 0.0, 1.0);
#endif
	mediump float ndotl = max(0.0, dot(n, toLight));
	// The light colour comes doubled; the buffer holds the light the forward passes give.
	highp vec3 light = _LightColor.rgb * (ndotl * atten * 0.5);
#ifdef HDR_PASS
	gl_FragColor = vec4(light, 0.0);
#else
	gl_FragColor = exp2(-vec4(light, 0.0));
#endif
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "SPOT" }
"!!GLES
#define SPOT 1

#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 vireo_MatrixV;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main() {
	highp vec4 p = glstate_matrix_mvp * _glesVertex;
	gl_Position = p;
	xlv_SCREEN = vec4((p.xy + p.w) * 0.5, p.zw);
	// The screen quad brings its camera-space ray as the normal; the sphere has none, and its
	// ray is its own position in front of the camera.
	highp vec3 v = (vireo_MatrixV * _glesVertex).xyz;
	xlv_RAY = dot(_glesNormal, _glesNormal) > 0.0 ? _glesNormal : vec3(v.xy, -v.z);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ProjectionParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(POINT_COOKIE) || defined(DIRECTIONAL_COOKIE)
uniform highp mat4 _LightMatrix0;
#endif
#if defined(POINT_COOKIE)
uniform lowp samplerCube _LightTexture0;
#elif defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#endif
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp vec4 _LightShadowData;
uniform highp vec4 vireo_ShadowFadeCenterAndType;
#endif
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main() {
	highp vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
	highp float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
	highp vec3 local = xlv_RAY * (_ProjectionParams.z / xlv_RAY.z) * depth;
	highp vec3 world = (_CameraToWorld * vec4(local, 1.0)).xyz;
	mediump vec4 surface = texture2D(_CameraNormalsTexture, uv);
	mediump vec3 n = normalize(surface.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
	mediump vec3 toLight = -_LightDir.xyz;
	highp float atten = 1.0;
#else
	highp vec3 offset = _LightPos.xyz - world;
	highp float d = dot(offset, offset) * _LightPos.w;
	highp float atten = texture2D(_LightTextureB0, vec2(d, d)).a;
	mediump vec3 toLight = normalize(offset);
#endif
#if defined(SPOT)
	highp vec4 c = _LightMatrix0 * vec4(world, 1.0);
	atten *= (c.w > 0.0 ? 1.0 : 0.0) * texture2D(_LightTexture0, c.xy / c.w).a;
#endif
#if defined(POINT_COOKIE)
	atten *= textureCube(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).a;
#endif
#if defined(DIRECTIONAL_COOKIE)
	atten *= texture2D(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).a;
#endif
#if defined(SHADOWS_SCREEN)
	atten *= texture2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
	highp float fade = clamp(mix(depth * _ProjectionParams.z, distance(world, vireo_ShadowFadeCenterAndType.xyz),
		vireo_ShadowFadeCenterAndType.w) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
#endif
#if defined(SHADOWS_DEPTH)
	highp vec4 s = _World2Shadow * vec4(world, 1.0);
	highp vec3 sc = s.xyz / s.w;
	atten *= clamp((texture2D(_ShadowMapTexture, sc.xy).r < sc.z ? _LightShadowData.x : 1.0) + fade, 0.0, 1.0);
#endif
#if defined(SHADOWS_CUBE)
	highp vec3 sv = world - _LightPositionRange.xyz;
	highp float stored = dot(textureCube(_ShadowMapTexture, sv), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
	atten *= clamp((stored < length(sv) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0) + fade, 0.0, 1.0);
#endif
	mediump float ndotl = max(0.0, dot(n, toLight));
	// The light colour comes doubled; the buffer holds the light the forward passes give.
	highp vec3 light = _LightColor.rgb * (ndotl * atten * 0.5);
#ifdef HDR_PASS
	gl_FragColor = vec4(light, 0.0);
#else
	gl_FragColor = exp2(-vec4(light, 0.0));
#endif
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "POINT_COOKIE" }
"!!GLES
#define POINT_COOKIE 1

#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 vireo_MatrixV;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main() {
	highp vec4 p = glstate_matrix_mvp * _glesVertex;
	gl_Position = p;
	xlv_SCREEN = vec4((p.xy + p.w) * 0.5, p.zw);
	// The screen quad brings its camera-space ray as the normal; the sphere has none, and its
	// ray is its own position in front of the camera.
	highp vec3 v = (vireo_MatrixV * _glesVertex).xyz;
	xlv_RAY = dot(_glesNormal, _glesNormal) > 0.0 ? _glesNormal : vec3(v.xy, -v.z);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ProjectionParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(POINT_COOKIE) || defined(DIRECTIONAL_COOKIE)
uniform highp mat4 _LightMatrix0;
#endif
#if defined(POINT_COOKIE)
uniform lowp samplerCube _LightTexture0;
#elif defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#endif
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp vec4 _LightShadowData;
uniform highp vec4 vireo_ShadowFadeCenterAndType;
#endif
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main() {
	highp vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
	highp float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
	highp vec3 local = xlv_RAY * (_ProjectionParams.z / xlv_RAY.z) * depth;
	highp vec3 world = (_CameraToWorld * vec4(local, 1.0)).xyz;
	mediump vec4 surface = texture2D(_CameraNormalsTexture, uv);
	mediump vec3 n = normalize(surface.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
	mediump vec3 toLight = -_LightDir.xyz;
	highp float atten = 1.0;
#else
	highp vec3 offset = _LightPos.xyz - world;
	highp float d = dot(offset, offset) * _LightPos.w;
	highp float atten = texture2D(_LightTextureB0, vec2(d, d)).a;
	mediump vec3 toLight = normalize(offset);
#endif
#if defined(SPOT)
	highp vec4 c = _LightMatrix0 * vec4(world, 1.0);
	atten *= (c.w > 0.0 ? 1.0 : 0.0) * texture2D(_LightTexture0, c.xy / c.w).a;
#endif
#if defined(POINT_COOKIE)
	atten *= textureCube(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).a;
#endif
#if defined(DIRECTIONAL_COOKIE)
	atten *= texture2D(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).a;
#endif
#if defined(SHADOWS_SCREEN)
	atten *= texture2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
	highp float fade = clamp(mix(depth * _ProjectionParams.z, distance(world, vireo_ShadowFadeCenterAndType.xyz),
		vireo_ShadowFadeCenterAndType.w) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
#endif
#if defined(SHADOWS_DEPTH)
	highp vec4 s = _World2Shadow * vec4(world, 1.0);
	highp vec3 sc = s.xyz / s.w;
	atten *= clamp((texture2D(_ShadowMapTexture, sc.xy).r < sc.z ? _LightShadowData.x : 1.0) + fade, 0.0, 1.0);
#endif
#if defined(SHADOWS_CUBE)
	highp vec3 sv = world - _LightPositionRange.xyz;
	highp float stored = dot(textureCube(_ShadowMapTexture, sv), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
	atten *= clamp((stored < length(sv) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0) + fade, 0.0, 1.0);
#endif
	mediump float ndotl = max(0.0, dot(n, toLight));
	// The light colour comes doubled; the buffer holds the light the forward passes give.
	highp vec3 light = _LightColor.rgb * (ndotl * atten * 0.5);
#ifdef HDR_PASS
	gl_FragColor = vec4(light, 0.0);
#else
	gl_FragColor = exp2(-vec4(light, 0.0));
#endif
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "DIRECTIONAL_COOKIE" }
"!!GLES
#define DIRECTIONAL_COOKIE 1

#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 vireo_MatrixV;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main() {
	highp vec4 p = glstate_matrix_mvp * _glesVertex;
	gl_Position = p;
	xlv_SCREEN = vec4((p.xy + p.w) * 0.5, p.zw);
	// The screen quad brings its camera-space ray as the normal; the sphere has none, and its
	// ray is its own position in front of the camera.
	highp vec3 v = (vireo_MatrixV * _glesVertex).xyz;
	xlv_RAY = dot(_glesNormal, _glesNormal) > 0.0 ? _glesNormal : vec3(v.xy, -v.z);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ProjectionParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(POINT_COOKIE) || defined(DIRECTIONAL_COOKIE)
uniform highp mat4 _LightMatrix0;
#endif
#if defined(POINT_COOKIE)
uniform lowp samplerCube _LightTexture0;
#elif defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#endif
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp vec4 _LightShadowData;
uniform highp vec4 vireo_ShadowFadeCenterAndType;
#endif
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main() {
	highp vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
	highp float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
	highp vec3 local = xlv_RAY * (_ProjectionParams.z / xlv_RAY.z) * depth;
	highp vec3 world = (_CameraToWorld * vec4(local, 1.0)).xyz;
	mediump vec4 surface = texture2D(_CameraNormalsTexture, uv);
	mediump vec3 n = normalize(surface.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
	mediump vec3 toLight = -_LightDir.xyz;
	highp float atten = 1.0;
#else
	highp vec3 offset = _LightPos.xyz - world;
	highp float d = dot(offset, offset) * _LightPos.w;
	highp float atten = texture2D(_LightTextureB0, vec2(d, d)).a;
	mediump vec3 toLight = normalize(offset);
#endif
#if defined(SPOT)
	highp vec4 c = _LightMatrix0 * vec4(world, 1.0);
	atten *= (c.w > 0.0 ? 1.0 : 0.0) * texture2D(_LightTexture0, c.xy / c.w).a;
#endif
#if defined(POINT_COOKIE)
	atten *= textureCube(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).a;
#endif
#if defined(DIRECTIONAL_COOKIE)
	atten *= texture2D(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).a;
#endif
#if defined(SHADOWS_SCREEN)
	atten *= texture2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
	highp float fade = clamp(mix(depth * _ProjectionParams.z, distance(world, vireo_ShadowFadeCenterAndType.xyz),
		vireo_ShadowFadeCenterAndType.w) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
#endif
#if defined(SHADOWS_DEPTH)
	highp vec4 s = _World2Shadow * vec4(world, 1.0);
	highp vec3 sc = s.xyz / s.w;
	atten *= clamp((texture2D(_ShadowMapTexture, sc.xy).r < sc.z ? _LightShadowData.x : 1.0) + fade, 0.0, 1.0);
#endif
#if defined(SHADOWS_CUBE)
	highp vec3 sv = world - _LightPositionRange.xyz;
	highp float stored = dot(textureCube(_ShadowMapTexture, sv), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
	atten *= clamp((stored < length(sv) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0) + fade, 0.0, 1.0);
#endif
	mediump float ndotl = max(0.0, dot(n, toLight));
	// The light colour comes doubled; the buffer holds the light the forward passes give.
	highp vec3 light = _LightColor.rgb * (ndotl * atten * 0.5);
#ifdef HDR_PASS
	gl_FragColor = vec4(light, 0.0);
#else
	gl_FragColor = exp2(-vec4(light, 0.0));
#endif
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" }
"!!GLES
#define DIRECTIONAL 1
#define SHADOWS_SCREEN 1

#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 vireo_MatrixV;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main() {
	highp vec4 p = glstate_matrix_mvp * _glesVertex;
	gl_Position = p;
	xlv_SCREEN = vec4((p.xy + p.w) * 0.5, p.zw);
	// The screen quad brings its camera-space ray as the normal; the sphere has none, and its
	// ray is its own position in front of the camera.
	highp vec3 v = (vireo_MatrixV * _glesVertex).xyz;
	xlv_RAY = dot(_glesNormal, _glesNormal) > 0.0 ? _glesNormal : vec3(v.xy, -v.z);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ProjectionParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(POINT_COOKIE) || defined(DIRECTIONAL_COOKIE)
uniform highp mat4 _LightMatrix0;
#endif
#if defined(POINT_COOKIE)
uniform lowp samplerCube _LightTexture0;
#elif defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#endif
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp vec4 _LightShadowData;
uniform highp vec4 vireo_ShadowFadeCenterAndType;
#endif
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main() {
	highp vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
	highp float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
	highp vec3 local = xlv_RAY * (_ProjectionParams.z / xlv_RAY.z) * depth;
	highp vec3 world = (_CameraToWorld * vec4(local, 1.0)).xyz;
	mediump vec4 surface = texture2D(_CameraNormalsTexture, uv);
	mediump vec3 n = normalize(surface.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
	mediump vec3 toLight = -_LightDir.xyz;
	highp float atten = 1.0;
#else
	highp vec3 offset = _LightPos.xyz - world;
	highp float d = dot(offset, offset) * _LightPos.w;
	highp float atten = texture2D(_LightTextureB0, vec2(d, d)).a;
	mediump vec3 toLight = normalize(offset);
#endif
#if defined(SPOT)
	highp vec4 c = _LightMatrix0 * vec4(world, 1.0);
	atten *= (c.w > 0.0 ? 1.0 : 0.0) * texture2D(_LightTexture0, c.xy / c.w).a;
#endif
#if defined(POINT_COOKIE)
	atten *= textureCube(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).a;
#endif
#if defined(DIRECTIONAL_COOKIE)
	atten *= texture2D(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).a;
#endif
#if defined(SHADOWS_SCREEN)
	atten *= texture2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
	highp float fade = clamp(mix(depth * _ProjectionParams.z, distance(world, vireo_ShadowFadeCenterAndType.xyz),
		vireo_ShadowFadeCenterAndType.w) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
#endif
#if defined(SHADOWS_DEPTH)
	highp vec4 s = _World2Shadow * vec4(world, 1.0);
	highp vec3 sc = s.xyz / s.w;
	atten *= clamp((texture2D(_ShadowMapTexture, sc.xy).r < sc.z ? _LightShadowData.x : 1.0) + fade, 0.0, 1.0);
#endif
#if defined(SHADOWS_CUBE)
	highp vec3 sv = world - _LightPositionRange.xyz;
	highp float stored = dot(textureCube(_ShadowMapTexture, sv), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
	atten *= clamp((stored < length(sv) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0) + fade, 0.0, 1.0);
#endif
	mediump float ndotl = max(0.0, dot(n, toLight));
	// The light colour comes doubled; the buffer holds the light the forward passes give.
	highp vec3 light = _LightColor.rgb * (ndotl * atten * 0.5);
#ifdef HDR_PASS
	gl_FragColor = vec4(light, 0.0);
#else
	gl_FragColor = exp2(-vec4(light, 0.0));
#endif
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "SPOT" "SHADOWS_DEPTH" }
"!!GLES
#define SHADOWS_DEPTH 1
#define SPOT 1

#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 vireo_MatrixV;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main() {
	highp vec4 p = glstate_matrix_mvp * _glesVertex;
	gl_Position = p;
	xlv_SCREEN = vec4((p.xy + p.w) * 0.5, p.zw);
	// The screen quad brings its camera-space ray as the normal; the sphere has none, and its
	// ray is its own position in front of the camera.
	highp vec3 v = (vireo_MatrixV * _glesVertex).xyz;
	xlv_RAY = dot(_glesNormal, _glesNormal) > 0.0 ? _glesNormal : vec3(v.xy, -v.z);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ProjectionParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(POINT_COOKIE) || defined(DIRECTIONAL_COOKIE)
uniform highp mat4 _LightMatrix0;
#endif
#if defined(POINT_COOKIE)
uniform lowp samplerCube _LightTexture0;
#elif defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#endif
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp vec4 _LightShadowData;
uniform highp vec4 vireo_ShadowFadeCenterAndType;
#endif
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main() {
	highp vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
	highp float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
	highp vec3 local = xlv_RAY * (_ProjectionParams.z / xlv_RAY.z) * depth;
	highp vec3 world = (_CameraToWorld * vec4(local, 1.0)).xyz;
	mediump vec4 surface = texture2D(_CameraNormalsTexture, uv);
	mediump vec3 n = normalize(surface.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
	mediump vec3 toLight = -_LightDir.xyz;
	highp float atten = 1.0;
#else
	highp vec3 offset = _LightPos.xyz - world;
	highp float d = dot(offset, offset) * _LightPos.w;
	highp float atten = texture2D(_LightTextureB0, vec2(d, d)).a;
	mediump vec3 toLight = normalize(offset);
#endif
#if defined(SPOT)
	highp vec4 c = _LightMatrix0 * vec4(world, 1.0);
	atten *= (c.w > 0.0 ? 1.0 : 0.0) * texture2D(_LightTexture0, c.xy / c.w).a;
#endif
#if defined(POINT_COOKIE)
	atten *= textureCube(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).a;
#endif
#if defined(DIRECTIONAL_COOKIE)
	atten *= texture2D(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).a;
#endif
#if defined(SHADOWS_SCREEN)
	atten *= texture2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
	highp float fade = clamp(mix(depth * _ProjectionParams.z, distance(world, vireo_ShadowFadeCenterAndType.xyz),
		vireo_ShadowFadeCenterAndType.w) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
#endif
#if defined(SHADOWS_DEPTH)
	highp vec4 s = _World2Shadow * vec4(world, 1.0);
	highp vec3 sc = s.xyz / s.w;
	atten *= clamp((texture2D(_ShadowMapTexture, sc.xy).r < sc.z ? _LightShadowData.x : 1.0) + fade, 0.0, 1.0);
#endif
#if defined(SHADOWS_CUBE)
	highp vec3 sv = world - _LightPositionRange.xyz;
	highp float stored = dot(textureCube(_ShadowMapTexture, sv), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
	atten *= clamp((stored < length(sv) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0) + fade, 0.0, 1.0);
#endif
	mediump float ndotl = max(0.0, dot(n, toLight));
	// The light colour comes doubled; the buffer holds the light the forward passes give.
	highp vec3 light = _LightColor.rgb * (ndotl * atten * 0.5);
#ifdef HDR_PASS
	gl_FragColor = vec4(light, 0.0);
#else
	gl_FragColor = exp2(-vec4(light, 0.0));
#endif
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "POINT" "SHADOWS_CUBE" }
"!!GLES
#define POINT 1
#define SHADOWS_CUBE 1

#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 vireo_MatrixV;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main() {
	highp vec4 p = glstate_matrix_mvp * _glesVertex;
	gl_Position = p;
	xlv_SCREEN = vec4((p.xy + p.w) * 0.5, p.zw);
	// The screen quad brings its camera-space ray as the normal; the sphere has none, and its
	// ray is its own position in front of the camera.
	highp vec3 v = (vireo_MatrixV * _glesVertex).xyz;
	xlv_RAY = dot(_glesNormal, _glesNormal) > 0.0 ? _glesNormal : vec3(v.xy, -v.z);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ProjectionParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(POINT_COOKIE) || defined(DIRECTIONAL_COOKIE)
uniform highp mat4 _LightMatrix0;
#endif
#if defined(POINT_COOKIE)
uniform lowp samplerCube _LightTexture0;
#elif defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#endif
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp vec4 _LightShadowData;
uniform highp vec4 vireo_ShadowFadeCenterAndType;
#endif
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main() {
	highp vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
	highp float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
	highp vec3 local = xlv_RAY * (_ProjectionParams.z / xlv_RAY.z) * depth;
	highp vec3 world = (_CameraToWorld * vec4(local, 1.0)).xyz;
	mediump vec4 surface = texture2D(_CameraNormalsTexture, uv);
	mediump vec3 n = normalize(surface.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
	mediump vec3 toLight = -_LightDir.xyz;
	highp float atten = 1.0;
#else
	highp vec3 offset = _LightPos.xyz - world;
	highp float d = dot(offset, offset) * _LightPos.w;
	highp float atten = texture2D(_LightTextureB0, vec2(d, d)).a;
	mediump vec3 toLight = normalize(offset);
#endif
#if defined(SPOT)
	highp vec4 c = _LightMatrix0 * vec4(world, 1.0);
	atten *= (c.w > 0.0 ? 1.0 : 0.0) * texture2D(_LightTexture0, c.xy / c.w).a;
#endif
#if defined(POINT_COOKIE)
	atten *= textureCube(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).a;
#endif
#if defined(DIRECTIONAL_COOKIE)
	atten *= texture2D(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).a;
#endif
#if defined(SHADOWS_SCREEN)
	atten *= texture2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
	highp float fade = clamp(mix(depth * _ProjectionParams.z, distance(world, vireo_ShadowFadeCenterAndType.xyz),
		vireo_ShadowFadeCenterAndType.w) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
#endif
#if defined(SHADOWS_DEPTH)
	highp vec4 s = _World2Shadow * vec4(world, 1.0);
	highp vec3 sc = s.xyz / s.w;
	atten *= clamp((texture2D(_ShadowMapTexture, sc.xy).r < sc.z ? _LightShadowData.x : 1.0) + fade, 0.0, 1.0);
#endif
#if defined(SHADOWS_CUBE)
	highp vec3 sv = world - _LightPositionRange.xyz;
	highp float stored = dot(textureCube(_ShadowMapTexture, sv), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
	atten *= clamp((stored < length(sv) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0) + fade, 0.0, 1.0);
#endif
	mediump float ndotl = max(0.0, dot(n, toLight));
	// The light colour comes doubled; the buffer holds the light the forward passes give.
	highp vec3 light = _LightColor.rgb * (ndotl * atten * 0.5);
#ifdef HDR_PASS
	gl_FragColor = vec4(light, 0.0);
#else
	gl_FragColor = exp2(-vec4(light, 0.0));
#endif
}
#endif
"
			}
		}
		Program "fp" {
			SubProgram "gles " { Keywords { "POINT" } "!!GLES" }
			SubProgram "gles " { Keywords { "DIRECTIONAL" } "!!GLES" }
			SubProgram "gles " { Keywords { "SPOT" } "!!GLES" }
			SubProgram "gles " { Keywords { "POINT_COOKIE" } "!!GLES" }
			SubProgram "gles " { Keywords { "DIRECTIONAL_COOKIE" } "!!GLES" }
			SubProgram "gles " { Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" } "!!GLES" }
			SubProgram "gles " { Keywords { "SPOT" "SHADOWS_DEPTH" } "!!GLES" }
			SubProgram "gles " { Keywords { "POINT" "SHADOWS_CUBE" } "!!GLES" }
		}
	}
	// HDR: the light adds up in a floating-point buffer cleared to black.
	Pass {
		ZWrite Off ZTest LEqual Cull Back Fog { Mode Off }
		Blend One One
		Program "vp" {
			SubProgram "gles " {
				Keywords { "POINT" }
"!!GLES
#define HDR_PASS 1
#define POINT 1

#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 vireo_MatrixV;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main() {
	highp vec4 p = glstate_matrix_mvp * _glesVertex;
	gl_Position = p;
	xlv_SCREEN = vec4((p.xy + p.w) * 0.5, p.zw);
	// The screen quad brings its camera-space ray as the normal; the sphere has none, and its
	// ray is its own position in front of the camera.
	highp vec3 v = (vireo_MatrixV * _glesVertex).xyz;
	xlv_RAY = dot(_glesNormal, _glesNormal) > 0.0 ? _glesNormal : vec3(v.xy, -v.z);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ProjectionParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(POINT_COOKIE) || defined(DIRECTIONAL_COOKIE)
uniform highp mat4 _LightMatrix0;
#endif
#if defined(POINT_COOKIE)
uniform lowp samplerCube _LightTexture0;
#elif defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#endif
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp vec4 _LightShadowData;
uniform highp vec4 vireo_ShadowFadeCenterAndType;
#endif
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main() {
	highp vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
	highp float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
	highp vec3 local = xlv_RAY * (_ProjectionParams.z / xlv_RAY.z) * depth;
	highp vec3 world = (_CameraToWorld * vec4(local, 1.0)).xyz;
	mediump vec4 surface = texture2D(_CameraNormalsTexture, uv);
	mediump vec3 n = normalize(surface.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
	mediump vec3 toLight = -_LightDir.xyz;
	highp float atten = 1.0;
#else
	highp vec3 offset = _LightPos.xyz - world;
	highp float d = dot(offset, offset) * _LightPos.w;
	highp float atten = texture2D(_LightTextureB0, vec2(d, d)).a;
	mediump vec3 toLight = normalize(offset);
#endif
#if defined(SPOT)
	highp vec4 c = _LightMatrix0 * vec4(world, 1.0);
	atten *= (c.w > 0.0 ? 1.0 : 0.0) * texture2D(_LightTexture0, c.xy / c.w).a;
#endif
#if defined(POINT_COOKIE)
	atten *= textureCube(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).a;
#endif
#if defined(DIRECTIONAL_COOKIE)
	atten *= texture2D(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).a;
#endif
#if defined(SHADOWS_SCREEN)
	atten *= texture2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
	highp float fade = clamp(mix(depth * _ProjectionParams.z, distance(world, vireo_ShadowFadeCenterAndType.xyz),
		vireo_ShadowFadeCenterAndType.w) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
#endif
#if defined(SHADOWS_DEPTH)
	highp vec4 s = _World2Shadow * vec4(world, 1.0);
	highp vec3 sc = s.xyz / s.w;
	atten *= clamp((texture2D(_ShadowMapTexture, sc.xy).r < sc.z ? _LightShadowData.x : 1.0) + fade, 0.0, 1.0);
#endif
#if defined(SHADOWS_CUBE)
	highp vec3 sv = world - _LightPositionRange.xyz;
	highp float stored = dot(textureCube(_ShadowMapTexture, sv), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
	atten *= clamp((stored < length(sv) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0) + fade, 0.0, 1.0);
#endif
	mediump float ndotl = max(0.0, dot(n, toLight));
	// The light colour comes doubled; the buffer holds the light the forward passes give.
	highp vec3 light = _LightColor.rgb * (ndotl * atten * 0.5);
#ifdef HDR_PASS
	gl_FragColor = vec4(light, 0.0);
#else
	gl_FragColor = exp2(-vec4(light, 0.0));
#endif
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "DIRECTIONAL" }
"!!GLES
#define DIRECTIONAL 1
#define HDR_PASS 1

#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 vireo_MatrixV;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main() {
	highp vec4 p = glstate_matrix_mvp * _glesVertex;
	gl_Position = p;
	xlv_SCREEN = vec4((p.xy + p.w) * 0.5, p.zw);
	// The screen quad brings its camera-space ray as the normal; the sphere has none, and its
	// ray is its own position in front of the camera.
	highp vec3 v = (vireo_MatrixV * _glesVertex).xyz;
	xlv_RAY = dot(_glesNormal, _glesNormal) > 0.0 ? _glesNormal : vec3(v.xy, -v.z);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ProjectionParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(POINT_COOKIE) || defined(DIRECTIONAL_COOKIE)
uniform highp mat4 _LightMatrix0;
#endif
#if defined(POINT_COOKIE)
uniform lowp samplerCube _LightTexture0;
#elif defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#endif
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp vec4 _LightShadowData;
uniform highp vec4 vireo_ShadowFadeCenterAndType;
#endif
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main() {
	highp vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
	highp float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
	highp vec3 local = xlv_RAY * (_ProjectionParams.z / xlv_RAY.z) * depth;
	highp vec3 world = (_CameraToWorld * vec4(local, 1.0)).xyz;
	mediump vec4 surface = texture2D(_CameraNormalsTexture, uv);
	mediump vec3 n = normalize(surface.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
	mediump vec3 toLight = -_LightDir.xyz;
	highp float atten = 1.0;
#else
	highp vec3 offset = _LightPos.xyz - world;
	highp float d = dot(offset, offset) * _LightPos.w;
	highp float atten = texture2D(_LightTextureB0, vec2(d, d)).a;
	mediump vec3 toLight = normalize(offset);
#endif
#if defined(SPOT)
	highp vec4 c = _LightMatrix0 * vec4(world, 1.0);
	atten *= (c.w > 0.0 ? 1.0 : 0.0) * texture2D(_LightTexture0, c.xy / c.w).a;
#endif
#if defined(POINT_COOKIE)
	atten *= textureCube(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).a;
#endif
#if defined(DIRECTIONAL_COOKIE)
	atten *= texture2D(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).a;
#endif
#if defined(SHADOWS_SCREEN)
	atten *= texture2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
	highp float fade = clamp(mix(depth * _ProjectionParams.z, distance(world, vireo_ShadowFadeCenterAndType.xyz),
		vireo_ShadowFadeCenterAndType.w) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
#endif
#if defined(SHADOWS_DEPTH)
	highp vec4 s = _World2Shadow * vec4(world, 1.0);
	highp vec3 sc = s.xyz / s.w;
	atten *= clamp((texture2D(_ShadowMapTexture, sc.xy).r < sc.z ? _LightShadowData.x : 1.0) + fade, 0.0, 1.0);
#endif
#if defined(SHADOWS_CUBE)
	highp vec3 sv = world - _LightPositionRange.xyz;
	highp float stored = dot(textureCube(_ShadowMapTexture, sv), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
	atten *= clamp((stored < length(sv) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0) + fade, 0.0, 1.0);
#endif
	mediump float ndotl = max(0.0, dot(n, toLight));
	// The light colour comes doubled; the buffer holds the light the forward passes give.
	highp vec3 light = _LightColor.rgb * (ndotl * atten * 0.5);
#ifdef HDR_PASS
	gl_FragColor = vec4(light, 0.0);
#else
	gl_FragColor = exp2(-vec4(light, 0.0));
#endif
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "SPOT" }
"!!GLES
#define HDR_PASS 1
#define SPOT 1

#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 vireo_MatrixV;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main() {
	highp vec4 p = glstate_matrix_mvp * _glesVertex;
	gl_Position = p;
	xlv_SCREEN = vec4((p.xy + p.w) * 0.5, p.zw);
	// The screen quad brings its camera-space ray as the normal; the sphere has none, and its
	// ray is its own position in front of the camera.
	highp vec3 v = (vireo_MatrixV * _glesVertex).xyz;
	xlv_RAY = dot(_glesNormal, _glesNormal) > 0.0 ? _glesNormal : vec3(v.xy, -v.z);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ProjectionParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(POINT_COOKIE) || defined(DIRECTIONAL_COOKIE)
uniform highp mat4 _LightMatrix0;
#endif
#if defined(POINT_COOKIE)
uniform lowp samplerCube _LightTexture0;
#elif defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#endif
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp vec4 _LightShadowData;
uniform highp vec4 vireo_ShadowFadeCenterAndType;
#endif
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main() {
	highp vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
	highp float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
	highp vec3 local = xlv_RAY * (_ProjectionParams.z / xlv_RAY.z) * depth;
	highp vec3 world = (_CameraToWorld * vec4(local, 1.0)).xyz;
	mediump vec4 surface = texture2D(_CameraNormalsTexture, uv);
	mediump vec3 n = normalize(surface.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
	mediump vec3 toLight = -_LightDir.xyz;
	highp float atten = 1.0;
#else
	highp vec3 offset = _LightPos.xyz - world;
	highp float d = dot(offset, offset) * _LightPos.w;
	highp float atten = texture2D(_LightTextureB0, vec2(d, d)).a;
	mediump vec3 toLight = normalize(offset);
#endif
#if defined(SPOT)
	highp vec4 c = _LightMatrix0 * vec4(world, 1.0);
	atten *= (c.w > 0.0 ? 1.0 : 0.0) * texture2D(_LightTexture0, c.xy / c.w).a;
#endif
#if defined(POINT_COOKIE)
	atten *= textureCube(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).a;
#endif
#if defined(DIRECTIONAL_COOKIE)
	atten *= texture2D(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).a;
#endif
#if defined(SHADOWS_SCREEN)
	atten *= texture2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
	highp float fade = clamp(mix(depth * _ProjectionParams.z, distance(world, vireo_ShadowFadeCenterAndType.xyz),
		vireo_ShadowFadeCenterAndType.w) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
#endif
#if defined(SHADOWS_DEPTH)
	highp vec4 s = _World2Shadow * vec4(world, 1.0);
	highp vec3 sc = s.xyz / s.w;
	atten *= clamp((texture2D(_ShadowMapTexture, sc.xy).r < sc.z ? _LightShadowData.x : 1.0) + fade, 0.0, 1.0);
#endif
#if defined(SHADOWS_CUBE)
	highp vec3 sv = world - _LightPositionRange.xyz;
	highp float stored = dot(textureCube(_ShadowMapTexture, sv), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
	atten *= clamp((stored < length(sv) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0) + fade, 0.0, 1.0);
#endif
	mediump float ndotl = max(0.0, dot(n, toLight));
	// The light colour comes doubled; the buffer holds the light the forward passes give.
	highp vec3 light = _LightColor.rgb * (ndotl * atten * 0.5);
#ifdef HDR_PASS
	gl_FragColor = vec4(light, 0.0);
#else
	gl_FragColor = exp2(-vec4(light, 0.0));
#endif
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "POINT_COOKIE" }
"!!GLES
#define HDR_PASS 1
#define POINT_COOKIE 1

#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 vireo_MatrixV;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main() {
	highp vec4 p = glstate_matrix_mvp * _glesVertex;
	gl_Position = p;
	xlv_SCREEN = vec4((p.xy + p.w) * 0.5, p.zw);
	// The screen quad brings its camera-space ray as the normal; the sphere has none, and its
	// ray is its own position in front of the camera.
	highp vec3 v = (vireo_MatrixV * _glesVertex).xyz;
	xlv_RAY = dot(_glesNormal, _glesNormal) > 0.0 ? _glesNormal : vec3(v.xy, -v.z);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ProjectionParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(POINT_COOKIE) || defined(DIRECTIONAL_COOKIE)
uniform highp mat4 _LightMatrix0;
#endif
#if defined(POINT_COOKIE)
uniform lowp samplerCube _LightTexture0;
#elif defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#endif
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp vec4 _LightShadowData;
uniform highp vec4 vireo_ShadowFadeCenterAndType;
#endif
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main() {
	highp vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
	highp float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
	highp vec3 local = xlv_RAY * (_ProjectionParams.z / xlv_RAY.z) * depth;
	highp vec3 world = (_CameraToWorld * vec4(local, 1.0)).xyz;
	mediump vec4 surface = texture2D(_CameraNormalsTexture, uv);
	mediump vec3 n = normalize(surface.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
	mediump vec3 toLight = -_LightDir.xyz;
	highp float atten = 1.0;
#else
	highp vec3 offset = _LightPos.xyz - world;
	highp float d = dot(offset, offset) * _LightPos.w;
	highp float atten = texture2D(_LightTextureB0, vec2(d, d)).a;
	mediump vec3 toLight = normalize(offset);
#endif
#if defined(SPOT)
	highp vec4 c = _LightMatrix0 * vec4(world, 1.0);
	atten *= (c.w > 0.0 ? 1.0 : 0.0) * texture2D(_LightTexture0, c.xy / c.w).a;
#endif
#if defined(POINT_COOKIE)
	atten *= textureCube(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).a;
#endif
#if defined(DIRECTIONAL_COOKIE)
	atten *= texture2D(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).a;
#endif
#if defined(SHADOWS_SCREEN)
	atten *= texture2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
	highp float fade = clamp(mix(depth * _ProjectionParams.z, distance(world, vireo_ShadowFadeCenterAndType.xyz),
		vireo_ShadowFadeCenterAndType.w) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
#endif
#if defined(SHADOWS_DEPTH)
	highp vec4 s = _World2Shadow * vec4(world, 1.0);
	highp vec3 sc = s.xyz / s.w;
	atten *= clamp((texture2D(_ShadowMapTexture, sc.xy).r < sc.z ? _LightShadowData.x : 1.0) + fade, 0.0, 1.0);
#endif
#if defined(SHADOWS_CUBE)
	highp vec3 sv = world - _LightPositionRange.xyz;
	highp float stored = dot(textureCube(_ShadowMapTexture, sv), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
	atten *= clamp((stored < length(sv) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0) + fade, 0.0, 1.0);
#endif
	mediump float ndotl = max(0.0, dot(n, toLight));
	// The light colour comes doubled; the buffer holds the light the forward passes give.
	highp vec3 light = _LightColor.rgb * (ndotl * atten * 0.5);
#ifdef HDR_PASS
	gl_FragColor = vec4(light, 0.0);
#else
	gl_FragColor = exp2(-vec4(light, 0.0));
#endif
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "DIRECTIONAL_COOKIE" }
"!!GLES
#define DIRECTIONAL_COOKIE 1
#define HDR_PASS 1

#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 vireo_MatrixV;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main() {
	highp vec4 p = glstate_matrix_mvp * _glesVertex;
	gl_Position = p;
	xlv_SCREEN = vec4((p.xy + p.w) * 0.5, p.zw);
	// The screen quad brings its camera-space ray as the normal; the sphere has none, and its
	// ray is its own position in front of the camera.
	highp vec3 v = (vireo_MatrixV * _glesVertex).xyz;
	xlv_RAY = dot(_glesNormal, _glesNormal) > 0.0 ? _glesNormal : vec3(v.xy, -v.z);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ProjectionParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(POINT_COOKIE) || defined(DIRECTIONAL_COOKIE)
uniform highp mat4 _LightMatrix0;
#endif
#if defined(POINT_COOKIE)
uniform lowp samplerCube _LightTexture0;
#elif defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#endif
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp vec4 _LightShadowData;
uniform highp vec4 vireo_ShadowFadeCenterAndType;
#endif
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main() {
	highp vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
	highp float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
	highp vec3 local = xlv_RAY * (_ProjectionParams.z / xlv_RAY.z) * depth;
	highp vec3 world = (_CameraToWorld * vec4(local, 1.0)).xyz;
	mediump vec4 surface = texture2D(_CameraNormalsTexture, uv);
	mediump vec3 n = normalize(surface.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
	mediump vec3 toLight = -_LightDir.xyz;
	highp float atten = 1.0;
#else
	highp vec3 offset = _LightPos.xyz - world;
	highp float d = dot(offset, offset) * _LightPos.w;
	highp float atten = texture2D(_LightTextureB0, vec2(d, d)).a;
	mediump vec3 toLight = normalize(offset);
#endif
#if defined(SPOT)
	highp vec4 c = _LightMatrix0 * vec4(world, 1.0);
	atten *= (c.w > 0.0 ? 1.0 : 0.0) * texture2D(_LightTexture0, c.xy / c.w).a;
#endif
#if defined(POINT_COOKIE)
	atten *= textureCube(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).a;
#endif
#if defined(DIRECTIONAL_COOKIE)
	atten *= texture2D(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).a;
#endif
#if defined(SHADOWS_SCREEN)
	atten *= texture2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
	highp float fade = clamp(mix(depth * _ProjectionParams.z, distance(world, vireo_ShadowFadeCenterAndType.xyz),
		vireo_ShadowFadeCenterAndType.w) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
#endif
#if defined(SHADOWS_DEPTH)
	highp vec4 s = _World2Shadow * vec4(world, 1.0);
	highp vec3 sc = s.xyz / s.w;
	atten *= clamp((texture2D(_ShadowMapTexture, sc.xy).r < sc.z ? _LightShadowData.x : 1.0) + fade, 0.0, 1.0);
#endif
#if defined(SHADOWS_CUBE)
	highp vec3 sv = world - _LightPositionRange.xyz;
	highp float stored = dot(textureCube(_ShadowMapTexture, sv), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
	atten *= clamp((stored < length(sv) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0) + fade, 0.0, 1.0);
#endif
	mediump float ndotl = max(0.0, dot(n, toLight));
	// The light colour comes doubled; the buffer holds the light the forward passes give.
	highp vec3 light = _LightColor.rgb * (ndotl * atten * 0.5);
#ifdef HDR_PASS
	gl_FragColor = vec4(light, 0.0);
#else
	gl_FragColor = exp2(-vec4(light, 0.0));
#endif
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" }
"!!GLES
#define DIRECTIONAL 1
#define HDR_PASS 1
#define SHADOWS_SCREEN 1

#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 vireo_MatrixV;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main() {
	highp vec4 p = glstate_matrix_mvp * _glesVertex;
	gl_Position = p;
	xlv_SCREEN = vec4((p.xy + p.w) * 0.5, p.zw);
	// The screen quad brings its camera-space ray as the normal; the sphere has none, and its
	// ray is its own position in front of the camera.
	highp vec3 v = (vireo_MatrixV * _glesVertex).xyz;
	xlv_RAY = dot(_glesNormal, _glesNormal) > 0.0 ? _glesNormal : vec3(v.xy, -v.z);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ProjectionParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(POINT_COOKIE) || defined(DIRECTIONAL_COOKIE)
uniform highp mat4 _LightMatrix0;
#endif
#if defined(POINT_COOKIE)
uniform lowp samplerCube _LightTexture0;
#elif defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#endif
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp vec4 _LightShadowData;
uniform highp vec4 vireo_ShadowFadeCenterAndType;
#endif
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main() {
	highp vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
	highp float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
	highp vec3 local = xlv_RAY * (_ProjectionParams.z / xlv_RAY.z) * depth;
	highp vec3 world = (_CameraToWorld * vec4(local, 1.0)).xyz;
	mediump vec4 surface = texture2D(_CameraNormalsTexture, uv);
	mediump vec3 n = normalize(surface.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
	mediump vec3 toLight = -_LightDir.xyz;
	highp float atten = 1.0;
#else
	highp vec3 offset = _LightPos.xyz - world;
	highp float d = dot(offset, offset) * _LightPos.w;
	highp float atten = texture2D(_LightTextureB0, vec2(d, d)).a;
	mediump vec3 toLight = normalize(offset);
#endif
#if defined(SPOT)
	highp vec4 c = _LightMatrix0 * vec4(world, 1.0);
	atten *= (c.w > 0.0 ? 1.0 : 0.0) * texture2D(_LightTexture0, c.xy / c.w).a;
#endif
#if defined(POINT_COOKIE)
	atten *= textureCube(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).a;
#endif
#if defined(DIRECTIONAL_COOKIE)
	atten *= texture2D(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).a;
#endif
#if defined(SHADOWS_SCREEN)
	atten *= texture2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
	highp float fade = clamp(mix(depth * _ProjectionParams.z, distance(world, vireo_ShadowFadeCenterAndType.xyz),
		vireo_ShadowFadeCenterAndType.w) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
#endif
#if defined(SHADOWS_DEPTH)
	highp vec4 s = _World2Shadow * vec4(world, 1.0);
	highp vec3 sc = s.xyz / s.w;
	atten *= clamp((texture2D(_ShadowMapTexture, sc.xy).r < sc.z ? _LightShadowData.x : 1.0) + fade, 0.0, 1.0);
#endif
#if defined(SHADOWS_CUBE)
	highp vec3 sv = world - _LightPositionRange.xyz;
	highp float stored = dot(textureCube(_ShadowMapTexture, sv), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
	atten *= clamp((stored < length(sv) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0) + fade, 0.0, 1.0);
#endif
	mediump float ndotl = max(0.0, dot(n, toLight));
	// The light colour comes doubled; the buffer holds the light the forward passes give.
	highp vec3 light = _LightColor.rgb * (ndotl * atten * 0.5);
#ifdef HDR_PASS
	gl_FragColor = vec4(light, 0.0);
#else
	gl_FragColor = exp2(-vec4(light, 0.0));
#endif
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "SPOT" "SHADOWS_DEPTH" }
"!!GLES
#define HDR_PASS 1
#define SHADOWS_DEPTH 1
#define SPOT 1

#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 vireo_MatrixV;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main() {
	highp vec4 p = glstate_matrix_mvp * _glesVertex;
	gl_Position = p;
	xlv_SCREEN = vec4((p.xy + p.w) * 0.5, p.zw);
	// The screen quad brings its camera-space ray as the normal; the sphere has none, and its
	// ray is its own position in front of the camera.
	highp vec3 v = (vireo_MatrixV * _glesVertex).xyz;
	xlv_RAY = dot(_glesNormal, _glesNormal) > 0.0 ? _glesNormal : vec3(v.xy, -v.z);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ProjectionParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(POINT_COOKIE) || defined(DIRECTIONAL_COOKIE)
uniform highp mat4 _LightMatrix0;
#endif
#if defined(POINT_COOKIE)
uniform lowp samplerCube _LightTexture0;
#elif defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#endif
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp vec4 _LightShadowData;
uniform highp vec4 vireo_ShadowFadeCenterAndType;
#endif
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main() {
	highp vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
	highp float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
	highp vec3 local = xlv_RAY * (_ProjectionParams.z / xlv_RAY.z) * depth;
	highp vec3 world = (_CameraToWorld * vec4(local, 1.0)).xyz;
	mediump vec4 surface = texture2D(_CameraNormalsTexture, uv);
	mediump vec3 n = normalize(surface.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
	mediump vec3 toLight = -_LightDir.xyz;
	highp float atten = 1.0;
#else
	highp vec3 offset = _LightPos.xyz - world;
	highp float d = dot(offset, offset) * _LightPos.w;
	highp float atten = texture2D(_LightTextureB0, vec2(d, d)).a;
	mediump vec3 toLight = normalize(offset);
#endif
#if defined(SPOT)
	highp vec4 c = _LightMatrix0 * vec4(world, 1.0);
	atten *= (c.w > 0.0 ? 1.0 : 0.0) * texture2D(_LightTexture0, c.xy / c.w).a;
#endif
#if defined(POINT_COOKIE)
	atten *= textureCube(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).a;
#endif
#if defined(DIRECTIONAL_COOKIE)
	atten *= texture2D(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).a;
#endif
#if defined(SHADOWS_SCREEN)
	atten *= texture2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
	highp float fade = clamp(mix(depth * _ProjectionParams.z, distance(world, vireo_ShadowFadeCenterAndType.xyz),
		vireo_ShadowFadeCenterAndType.w) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
#endif
#if defined(SHADOWS_DEPTH)
	highp vec4 s = _World2Shadow * vec4(world, 1.0);
	highp vec3 sc = s.xyz / s.w;
	atten *= clamp((texture2D(_ShadowMapTexture, sc.xy).r < sc.z ? _LightShadowData.x : 1.0) + fade, 0.0, 1.0);
#endif
#if defined(SHADOWS_CUBE)
	highp vec3 sv = world - _LightPositionRange.xyz;
	highp float stored = dot(textureCube(_ShadowMapTexture, sv), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
	atten *= clamp((stored < length(sv) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0) + fade, 0.0, 1.0);
#endif
	mediump float ndotl = max(0.0, dot(n, toLight));
	// The light colour comes doubled; the buffer holds the light the forward passes give.
	highp vec3 light = _LightColor.rgb * (ndotl * atten * 0.5);
#ifdef HDR_PASS
	gl_FragColor = vec4(light, 0.0);
#else
	gl_FragColor = exp2(-vec4(light, 0.0));
#endif
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "POINT" "SHADOWS_CUBE" }
"!!GLES
#define HDR_PASS 1
#define POINT 1
#define SHADOWS_CUBE 1

#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 vireo_MatrixV;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main() {
	highp vec4 p = glstate_matrix_mvp * _glesVertex;
	gl_Position = p;
	xlv_SCREEN = vec4((p.xy + p.w) * 0.5, p.zw);
	// The screen quad brings its camera-space ray as the normal; the sphere has none, and its
	// ray is its own position in front of the camera.
	highp vec3 v = (vireo_MatrixV * _glesVertex).xyz;
	xlv_RAY = dot(_glesNormal, _glesNormal) > 0.0 ? _glesNormal : vec3(v.xy, -v.z);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ProjectionParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(POINT_COOKIE) || defined(DIRECTIONAL_COOKIE)
uniform highp mat4 _LightMatrix0;
#endif
#if defined(POINT_COOKIE)
uniform lowp samplerCube _LightTexture0;
#elif defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#endif
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp vec4 _LightShadowData;
uniform highp vec4 vireo_ShadowFadeCenterAndType;
#endif
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main() {
	highp vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
	highp float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
	highp vec3 local = xlv_RAY * (_ProjectionParams.z / xlv_RAY.z) * depth;
	highp vec3 world = (_CameraToWorld * vec4(local, 1.0)).xyz;
	mediump vec4 surface = texture2D(_CameraNormalsTexture, uv);
	mediump vec3 n = normalize(surface.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
	mediump vec3 toLight = -_LightDir.xyz;
	highp float atten = 1.0;
#else
	highp vec3 offset = _LightPos.xyz - world;
	highp float d = dot(offset, offset) * _LightPos.w;
	highp float atten = texture2D(_LightTextureB0, vec2(d, d)).a;
	mediump vec3 toLight = normalize(offset);
#endif
#if defined(SPOT)
	highp vec4 c = _LightMatrix0 * vec4(world, 1.0);
	atten *= (c.w > 0.0 ? 1.0 : 0.0) * texture2D(_LightTexture0, c.xy / c.w).a;
#endif
#if defined(POINT_COOKIE)
	atten *= textureCube(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).a;
#endif
#if defined(DIRECTIONAL_COOKIE)
	atten *= texture2D(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).a;
#endif
#if defined(SHADOWS_SCREEN)
	atten *= texture2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
	highp float fade = clamp(mix(depth * _ProjectionParams.z, distance(world, vireo_ShadowFadeCenterAndType.xyz),
		vireo_ShadowFadeCenterAndType.w) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
#endif
#if defined(SHADOWS_DEPTH)
	highp vec4 s = _World2Shadow * vec4(world, 1.0);
	highp vec3 sc = s.xyz / s.w;
	atten *= clamp((texture2D(_ShadowMapTexture, sc.xy).r < sc.z ? _LightShadowData.x : 1.0) + fade, 0.0, 1.0);
#endif
#if defined(SHADOWS_CUBE)
	highp vec3 sv = world - _LightPositionRange.xyz;
	highp float stored = dot(textureCube(_ShadowMapTexture, sv), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
	atten *= clamp((stored < length(sv) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0) + fade, 0.0, 1.0);
#endif
	mediump float ndotl = max(0.0, dot(n, toLight));
	// The light colour comes doubled; the buffer holds the light the forward passes give.
	highp vec3 light = _LightColor.rgb * (ndotl * atten * 0.5);
#ifdef HDR_PASS
	gl_FragColor = vec4(light, 0.0);
#else
	gl_FragColor = exp2(-vec4(light, 0.0));
#endif
}
#endif
"
			}
		}
		Program "fp" {
			SubProgram "gles " { Keywords { "POINT" } "!!GLES" }
			SubProgram "gles " { Keywords { "DIRECTIONAL" } "!!GLES" }
			SubProgram "gles " { Keywords { "SPOT" } "!!GLES" }
			SubProgram "gles " { Keywords { "POINT_COOKIE" } "!!GLES" }
			SubProgram "gles " { Keywords { "DIRECTIONAL_COOKIE" } "!!GLES" }
			SubProgram "gles " { Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" } "!!GLES" }
			SubProgram "gles " { Keywords { "SPOT" "SHADOWS_DEPTH" } "!!GLES" }
			SubProgram "gles " { Keywords { "POINT" "SHADOWS_CUBE" } "!!GLES" }
		}
	}
}
Fallback Off
}
