// makedata OUTDIR: writes the default data set into OUTDIR.
#include <cstdio>
#include <exception>

#include "dataset/dataset.h"
#include "shell/error_message.h"

int main(int argc, char** argv) {
  // Exit status 2 means the command line did not hold exactly one OUTDIR argument, 1 means
  // MakeDataSet threw and its message was printed, and 0 means it returned normally.
  if (argc != 2) {
    std::fprintf(stderr, "usage: makedata OUTDIR\n");
    return 2;
  }
  try {
    dataset::MakeDataSet(argv[1]);
  } catch (const ErrorMessage& e) {
    std::fprintf(stderr, "makedata: %s\n", e.Text());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "makedata: %s\n", e.what());
    return 1;
  }
  return 0;
}
