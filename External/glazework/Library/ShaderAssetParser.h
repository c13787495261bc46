#pragma once

// Makes shader assets parse their text with this library's driver.
void InstallShaderAssetParser();
