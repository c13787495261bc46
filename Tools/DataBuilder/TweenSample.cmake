# The tween sample's script assembly, beside the engine and game assemblies in
# <build>/Data/Managed; declared once the whole tree is read, as the sample's.
function(vireo_add_tween_sample_assembly)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/Tools/DataBuilder/TweenSample/*.cs)
  vireo_managed_assembly(VireoTweenSampleManaged
    OUTPUT ${VIREO_MANAGED_DIR}/VireoTweenSample.dll
    SOURCES ${sources}
    REFERENCES ${VIREO_ENGINE_ASSEMBLY} ${VIREO_TWEEN_ASSEMBLY}
    DEPENDS VireoEngineManaged VireoTweenManaged)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vireo_add_tween_sample_assembly)
