# The terrain level's script assembly, beside the engine assembly in <build>/Data/Managed;
# declared once the whole tree is read, as the sample's. It defines VireoEngine.Terrain, which
# the engine assembly does not.
function(vireo_add_terrain_sample_assembly)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/Tools/DataBuilder/TerrainSample/*.cs)
  vireo_managed_assembly(VireoTerrainSampleManaged
    OUTPUT ${VIREO_MANAGED_DIR}/VireoTerrainSample.dll
    SOURCES ${sources}
    REFERENCES ${VIREO_ENGINE_ASSEMBLY}
    DEPENDS VireoEngineManaged)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vireo_add_terrain_sample_assembly)
