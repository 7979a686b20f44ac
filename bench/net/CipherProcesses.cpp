#include "CipherProcesses.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

ProcessRun runProcess(const std::vector<std::string>& argv, const std::string& stdinPath) {
    ProcessRun r;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, stdinPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return r;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

// ru_maxrss from wait4 starts from the spawning process's own peak, which here holds the
// benchmark's inputs; /usr/bin/time is small, so the figure it reports is the command's.
double peakMiB(const std::vector<std::string>& argv, const std::string& stdinPath) {
    TempInput report("");
    std::vector<std::string> wrapped{"/usr/bin/time", "-f", "%M", "-o", report.path()};
    wrapped.insert(wrapped.end(), argv.begin(), argv.end());
    if (!runProcess(wrapped, stdinPath).ok) return -1;
    FILE* f = std::fopen(report.path().c_str(), "r");
    if (!f) return -1;
    double kb = -1;
    if (std::fscanf(f, "%lf", &kb) != 1) kb = -1;
    std::fclose(f);
    return kb < 0 ? -1 : kb / 1024.0;
}

TempInput::TempInput(const std::string& bytes) {
    char tmpl[] = "/tmp/sg-bench-XXXXXX";
    const int fd = mkstemp(tmpl);
    if (fd < 0) return;
    path_ = tmpl;
    FILE* f = fdopen(fd, "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

TempInput::~TempInput() {
    if (!path_.empty()) std::remove(path_.c_str());
}
