// A DTP instrument on a pseudo-terminal: the code under test opens SlavePath() as its serial port. The
// simulator acknowledges each set-up line with "<00>" and answers "0201RM\r" with " X%.4f Y%.4f Z%.4f"
// of the synthetic display for the colour its patch source reports. Replies can be scripted per command:
// silence, a device error "<nn>", an answer with two numbers, or hanging up.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CDtpSimulator {
public:
    enum class Reply { Normal, Silence, DeviceError, TwoNumbers, HangUp };
    // The colour the instrument sees (r, g, b 0..255); false: nothing to measure (answers "<02>").
    // Called on the simulator's thread, once per measurement, with the measurement's number (from 1).
    using PatchSource = std::function<bool(int measurement, unsigned rgb[3])>;

    CDtpSimulator();
    ~CDtpSimulator();
    CDtpSimulator(const CDtpSimulator&) = delete;
    CDtpSimulator& operator=(const CDtpSimulator&) = delete;

    bool IsReady() const { return m_master >= 0; }
    const std::string& SlavePath() const { return m_slave; }
    void SetPatchSource(PatchSource source);
    // The next time command (without its CR) arrives, reply so instead of normally; errorCode for
    // DeviceError.
    void Script(const std::string& command, Reply reply, int errorCode = 0);
    // Every command received so far, without its CR.
    std::vector<std::string> Commands() const;
    int Measurements() const { return m_measurements; }

private:
    struct Step {
        std::string command;
        Reply reply;
        int errorCode;
    };
    void Serve();
    void Answer(const std::string& command);
    void Send(const std::string& text);
    Step Next(const std::string& command);

    int m_master = -1;
    int m_stop[2] = {-1, -1};
    std::string m_slave;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    PatchSource m_source;
    std::deque<Step> m_script;
    std::vector<std::string> m_commands;
    std::atomic<int> m_measurements{0};
};
