#include <dlfcn.h>
#include <gtest/gtest.h>

// The program binds each export by name from the shared library.
TEST(Exports, EveryExportIsFoundByName) {
  void *lib = dlopen(BREVEX_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  for (const char *name : {"DecodeFile", "EncodeFile", "GetNumFilesToDecode", "GetEncodedFile",
                           "SetEncodingApplication", "GetUniqueFileName", "ConcatenateRelated",
                           "SplitFile", "BrevexSetDialogHooks"})
    EXPECT_NE(dlsym(lib, name), nullptr) << name;
  dlclose(lib);
}
