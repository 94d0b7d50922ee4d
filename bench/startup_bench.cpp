// Runs two programs alternately, each the given number of times after one run to warm up, and
// prints the median time from the start of each process to the first window it has exposed and
// painted, and its median peak memory until then. The programs report as FirstExposeProbe does.
//
//   startup_bench RUNS FIRST-START-FILE PROGRAM-A PROGRAM-B
//
// FIRST-START-FILE is removed before every run of program A ("-" removes nothing): the database
// file, for the program's first start. Prints
//   summary <A ms> <B ms> <A KiB> <B KiB>
//   steps <name>=<A ms> ...   (the median time from the start to each step program A marked)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Run {
    double ms = 0;
    long kib = 0;
    std::vector<std::pair<std::string, double>> steps;
};

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

Run runOnce(const std::string& program)
{
    int out[2];
    if (pipe(out) != 0) {
        std::perror("pipe");
        std::exit(2);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};
    pid_t pid = 0;
    const long long started = monotonicNs();
    if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ) != 0) {
        std::perror(program.c_str());
        std::exit(2);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);

    Run run;
    bool exposed = false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind, name;
        long long at = 0;
        words >> kind;
        if (kind == "exposed" && words >> at >> run.kib) {
            run.ms = (at - started) / 1e6;
            exposed = true;
        } else if (kind == "step" && words >> name >> at) {
            run.steps.emplace_back(name, (at - started) / 1e6);
        }
    }
    if (!exposed || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s showed no window or failed:\n%s\n", program.c_str(), text.c_str());
        std::exit(2);
    }
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s RUNS FIRST-START-FILE PROGRAM-A PROGRAM-B\n", argv[0]);
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    const std::string firstStartFile = argv[2];
    const std::string programs[2] = {argv[3], argv[4]};
    const auto prepare = [&] {
        if (firstStartFile != "-")
            std::remove(firstStartFile.c_str());
    };

    prepare();
    runOnce(programs[0]);
    runOnce(programs[1]);
    std::vector<double> ms[2], kib[2];
    std::map<std::string, std::vector<double>> steps;
    std::vector<std::string> stepOrder;
    for (int i = 0; i < runs; ++i) {
        for (int p = 0; p < 2; ++p) {
            if (p == 0)
                prepare();
            const Run run = runOnce(programs[p]);
            ms[p].push_back(run.ms);
            kib[p].push_back(static_cast<double>(run.kib));
            if (p == 0) {
                for (const auto& [name, at] : run.steps) {
                    if (!steps.count(name))
                        stepOrder.push_back(name);
                    steps[name].push_back(at);
                }
            }
        }
    }
    std::printf("summary %.1f %.1f %.0f %.0f\n", median(ms[0]), median(ms[1]), median(kib[0]),
                median(kib[1]));
    std::printf("steps");
    for (const std::string& name : stepOrder)
        std::printf(" %s=%.1f", name.c_str(), median(steps[name]));
    std::printf("\n");
    return 0;
}
