// A program that the whole-process benchmarks launch: its standard input and output as pipes
// (stderr to /dev/null), its answer lines, its memory while it runs, and its CPU time and peak
// memory once it has ended.
#pragma once
#include <sys/resource.h>
#include <sys/wait.h>

#include <unistd.h>
#include <csignal>

#include <fcntl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& args) : m_start(std::chrono::steady_clock::now()) {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) std::exit(1);
        std::fflush(stdout);  // the child would write what is buffered once more
        m_pid = fork();
        if (m_pid == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            dup2(open("/dev/null", O_WRONLY), 2);
            close(toChild[1]);
            close(fromChild[0]);
            std::vector<char*> argv;
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        m_in = toChild[1];
        m_out = fromChild[0];
    }
    ~ChildProcess() { finish(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void send(const std::string& line) {
        const std::string text = line + "\n";
        if (m_in < 0 || write(m_in, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            std::exit(1);
    }
    // The next line it writes; empty once its output ends.
    std::string readLine() {
        std::string line;
        char c;
        while (m_out >= 0 && read(m_out, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }
    double msSinceStart() const {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count();
    }
    // From /proc while it runs: "VmRSS" (resident now) or "VmHWM" (the most it has held), in KB.
    long memoryKb(const std::string& field) const {
        std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
        for (std::string key; status >> key;) {
            long value = 0;
            if (key == field + ":" && status >> value) return value;
        }
        return 0;
    }

    struct Ended {
        double cpuMs = 0;  // user and system time
        long peakKb = 0;
    };
    // For a program that runs until it is told to stop (frothly-world): asks it to, then finishes.
    Ended stop() {
        if (m_pid > 0) kill(m_pid, SIGTERM);
        return finish();
    }
    // Closes its input, reads its output to the end and waits for it.
    Ended finish() {
        if (m_pid <= 0) return m_ended;
        close(m_in);
        m_in = -1;
        while (!readLine().empty()) {}
        close(m_out);
        m_out = -1;
        int status = 0;
        rusage usage{};
        wait4(m_pid, &status, 0, &usage);
        m_pid = 0;
        m_ended.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                        (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
        m_ended.peakKb = usage.ru_maxrss;
        return m_ended;
    }

private:
    std::chrono::steady_clock::time_point m_start;
    pid_t m_pid = 0;
    int m_in = -1, m_out = -1;
    Ended m_ended;
};
