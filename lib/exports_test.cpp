#include <dlfcn.h>
#include <gtest/gtest.h>

// The program binds each export by name from the shared library.
TEST(Exports, EveryExportIsFoundByName) {
  void *lib = dlopen(BREVEX_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  for (const char *name :
       {"DecodeFile", "EncodeFile", "GetNumFilesToDecode", "GetEncodedFile", "SetEncodingApplication",
        "GetUniqueFileName", "ConcatenateRelated", "SplitFile", "BrevexSetDialogHooks"})
    EXPECT_NE(dlsym(lib, name), nullptr) << name;
  dlclose(lib);
}

// The list of found names is empty at load.
TEST(Exports, NoNameBeforeTheFirstScan) {
  void *lib = dlopen(BREVEX_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  auto getEncodedFile = reinterpret_cast<int (*)(char *, int)>(dlsym(lib, "GetEncodedFile"));
  ASSERT_NE(getEncodedFile, nullptr);
  char buffer[256] = "unchanged";
  EXPECT_EQ(getEncodedFile(buffer, 0), 0);
  EXPECT_STREQ(buffer, "unchanged");
  dlclose(lib);
}
