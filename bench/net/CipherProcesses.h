#pragma once
// One run of a command as a shell script would run it: stdin from a file, stdout discarded.

#include <string>
#include <vector>

struct ProcessRun {
    bool ok = false;
    double seconds = 0;
};

ProcessRun runProcess(const std::vector<std::string>& argv, const std::string& stdinPath);
// The command's peak resident memory in MiB, from one more run; -1 if it could not be read.
double peakMiB(const std::vector<std::string>& argv, const std::string& stdinPath);

// A temporary file holding `bytes`; removed when the object goes.
class TempInput {
  public:
    explicit TempInput(const std::string& bytes);
    ~TempInput();
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};
