// Writes the seed corpus of fuzz_stored_files into the directory given:
// one input per file the record engine built, its selector byte first.
#include <cstdio>
#include <fstream>
#include <string>

#include "fuzz_world.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_make_seeds DIR\n");
    return 2;
  }
  const auto& names = fuzz::stored_file_names();
  const auto& built = fuzz::built_files();
  for (size_t i = 0; i < names.size(); ++i) {
    std::ofstream out(std::string(argv[1]) + "/" + names[i], std::ios::binary);
    out.put(static_cast<char>(i));
    const auto& bytes = built.at(names[i]);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  return 0;
}
