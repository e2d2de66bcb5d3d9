/*
 * Chooses the DataSor.ini a program reads: the one beside its executable, else the system
 * directory's, else the missing path beside it.
 */
#include "data/config_file.h"

#include "xbase/file_names.h"
#include "xbase/platform.h"

std::string SystemConfigFile() { return std::string(TAMORIX_CONFIG_DIR) + "/DataSor.ini"; }

std::string ConfigFileFor(const std::string& exeDir, const std::string& systemFile) {
  std::string beside = exeDir + "DataSor.ini";
  std::string found = ResolveFileName(beside);
  if (Platform().Exists(found)) return found;
  if (!systemFile.empty() && Platform().Exists(systemFile)) return systemFile;
  return beside;
}
