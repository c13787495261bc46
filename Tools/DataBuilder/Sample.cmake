# The sample level's script assembly, beside the engine assembly in <build>/Data/Managed. The
# managed-assembly helper is defined with the script API (Scripts/CMakeLists.txt), which the
# top level reads after Tools, so the assembly is declared once the whole tree is read.
set(VIREO_SAMPLE_ASSEMBLY_NAME VireoSample.dll)
function(vireo_add_sample_assembly)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/Content/Sample/Scripts/*.cs)
  vireo_managed_assembly(VireoSampleManaged
    OUTPUT ${VIREO_MANAGED_DIR}/VireoSample.dll
    SOURCES ${sources}
    REFERENCES ${VIREO_ENGINE_ASSEMBLY}
    DEPENDS VireoEngineManaged)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vireo_add_sample_assembly)
