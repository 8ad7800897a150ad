// SPDX-License-Identifier: MIT
#include "lines/sip_call.h"

#include <algorithm>
#include <deque>
#include <string>

#include "lines/hayes_commands.h"
#include "lines/sip_config.h"
#include "lines/sip_process.h"
#include "platform/child_process.h"
#include "platform/clock.h"
#include "platform/exit_chain.h"
#include "platform/plain_files.h"

namespace {

constexpr int BusyPollMs = 10;   // while keys are to go out
constexpr int IdlePollMs = 50;
constexpr char KeyRelease = 0x04;   // baresip's key-release code on its standard input
constexpr std::string_view TimedOut = "Connection timed out";

enum class CallPhase { Idle, Dialing, Calling, Ringing, Connected };

struct QueuedKey {
    char Key;
    int ToneMilliseconds;
};

struct SipLineState {
    std::string Folder;   // the private folder; empty while the line is closed
    bool Dead = false;    // baresip has ended on its own
    bool RegisterFailed = false;
    CallPhase Phase = CallPhase::Idle;
    // The line's own call, by its far end as baresip dialled it: the one
    // call baresip has (it refuses every other), and the only one whose
    // news the line takes.
    std::string Peer;
    int DialsUnheard = 0;            // dials sent whose start baresip has not told yet
    bool DialingNumber = false;      // the command line coming dials a call's number
    bool InCommand = false;          // a byte of a command line is being taken
    const char* Deferred = nullptr;  // words told meanwhile, for the next poll
    CommandReader Reader;
    std::deque<QueuedKey> Keys;
    long long NextKeyAt = 0;   // ms
    long long ReleaseAt = 0;   // while a key is held down
    bool KeyDown = false;
    LineProgressHandler Progress = nullptr;
};

SipLineState Line;

// Never while a command line goes out (its echo holds row 2): then at the next poll.
void Report(const char* words) {
    if (Line.InCommand)
        Line.Deferred = words;
    else if (Line.Progress)
        Line.Progress(words);
}

void EndCall(const char* words) {
    Line.Phase = CallPhase::Idle;
    Line.Peer.clear();
    Line.Keys.clear();
    Line.KeyDown = false;
    if (words) Report(words);
}

// An incoming call rings (baresip answers none of itself): it is refused,
// busy. /hangup ends baresip's current call, the newest; when the line's own
// dial is on its way, its call may be newer than the stranger's and both go.
void Refuse() {
    if (Line.Phase != CallPhase::Dialing) {
        TellBaresip("/hangup\n");
        return;
    }
    TellBaresip("/hangup\n/hangup\n");
    EndCall("NO CARRIER");
}

void Hear(std::string_view text) {
    BaresipSays says = ReadBaresipLine(text);
    CallPhase phase = Line.Phase;
    bool calling = phase == CallPhase::Calling || phase == CallPhase::Ringing;
    bool ours = phase != CallPhase::Idle && !Line.Peer.empty() && says.Peer == Line.Peer;
    switch (says.News) {
        case LineNews::Connecting:
            // A dial before the last was hung up behind it; a call with no
            // dial of the line's (a redial, a transfer) is hung up now.
            if (Line.DialsUnheard == 0) {
                TellBaresip("/hangup\n");
            } else if (--Line.DialsUnheard == 0 && phase == CallPhase::Dialing) {
                Line.Phase = CallPhase::Calling;
                Line.Peer = says.Peer;
            }
            break;
        case LineNews::Ringing:
            // Progress comes only of a call baresip placed, and it has no other.
            if (phase == CallPhase::Calling) {
                Line.Phase = CallPhase::Ringing;
                Report("RINGING");
            }
            break;
        case LineNews::Established:
            if (calling && ours) {
                Line.Phase = CallPhase::Connected;
                Line.NextKeyAt = MonotonicMs();
                Report("CONNECT");
            }
            break;
        case LineNews::Closed:
            if (ours && phase != CallPhase::Dialing)
                EndCall(EndOfCallWords(says.Reason, phase == CallPhase::Connected, phase == CallPhase::Ringing));
            break;
        case LineNews::DialFailed:
            if (Line.DialsUnheard > 0 && --Line.DialsUnheard == 0 && phase == CallPhase::Dialing) EndCall("NO CARRIER");
            break;
        case LineNews::Incoming: Refuse(); break;
        case LineNews::RegisterFailed:
            Line.RegisterFailed = true;
            if (phase == CallPhase::Idle) Report("NO DIALTONE");
            break;
        case LineNews::Registered: Line.RegisterFailed = false; break;
        case LineNews::Ready:
            // It has read the accounts: their copy (passwords and all) need not wait for the line's end.
            RemovePlainFile(Line.Folder + "/accounts");
            break;
        case LineNews::Nothing: break;
    }
}

void NoticeDeath() {
    if (!BaresipJustEnded()) return;
    Line.Dead = true;
    EndCall(Line.Phase == CallPhase::Idle ? "NO DIALTONE" : "NO CARRIER");
}

void SendDueKeys() {
    if (Line.Phase != CallPhase::Connected) return;
    long long now = MonotonicMs();
    if (Line.KeyDown) {
        if (now < Line.ReleaseAt) return;
        TellBaresip(std::string_view(&KeyRelease, 1));
        Line.KeyDown = false;
    }
    if (Line.Keys.empty() || now < Line.NextKeyAt) return;
    QueuedKey key = Line.Keys.front();
    Line.Keys.pop_front();
    // Each key on the pace's own beat, so a late wake-up is not passed on to
    // every key after it; a line that fell far behind starts the beat anew.
    long long beat = std::max(Line.NextKeyAt, now - BusyPollMs);
    if (key.Key == ',') {
        Line.NextKeyAt = beat + CommaMilliseconds;
    } else if (key.Key >= 'A' && key.Key <= 'D') {
        // Taken as commands when typed alone: sent whole, as a code.
        char command[] = "/sndcode X\n";
        command[9] = key.Key;
        TellBaresip(command);
        Line.NextKeyAt = beat + 2 * key.ToneMilliseconds;
    } else {
        TellBaresip(std::string_view(&key.Key, 1));
        Line.KeyDown = true;
        Line.ReleaseAt = now + key.ToneMilliseconds;
        Line.NextKeyAt = beat + 2 * key.ToneMilliseconds;
    }
}

void QueueKeys(std::string_view keys, int toneMilliseconds) {
    for (char key : keys) Line.Keys.push_back({key, toneMilliseconds});
}

// A dial command: the number of a call (the program's dial of its service)
// places the call when none stands; any other is keys for the call standing,
// and with no call they go nowhere: no carrier, as on a modem's line.
void Dial(const CommandLine& command, bool number) {
    if (Line.Phase != CallPhase::Idle) {
        QueueKeys(SoundingKeys(command.DialText), command.ToneMilliseconds);
        return;
    }
    if (!number) {
        Report("NO CARRIER");
        return;
    }
    if (Line.Dead || Line.RegisterFailed) {
        Report("NO DIALTONE");
        return;
    }
    SipDial dial = SplitDialText(command.DialText);
    if (dial.Address.empty()) return;
    ReadBaresip(Hear);   // a call that rang in meanwhile is refused before the dial
    TellBaresip("/dial " + dial.Address + "\n");
    ++Line.DialsUnheard;
    Line.Phase = CallPhase::Dialing;
    QueueKeys(dial.Keys, command.ToneMilliseconds);
}

// Whatever the line believes: baresip's call, if any, is the line's own.
void HangUp() {
    TellBaresip("/hangup\n");
    EndCall(nullptr);
}

void Refuse(int port, const std::string& cause) {
    NoteAtExit("kalvano: COM" + std::to_string(port) + " is a SIP line, but " + cause);
}

}   // namespace

bool StartSipLine(int port, std::string_view) {
    StopSipLine();
    std::string program = FindProgramOnPath("baresip");
    if (program.empty()) {
        Refuse(port, "baresip is not installed (Debian package baresip-core)");
        return false;
    }
    std::string userFolder = SipUserFolder();
    if (!UserHasSipAccount(userFolder)) {
        Refuse(port, "there is no account in " + userFolder + "/accounts (see kalvano(1))");
        return false;
    }
    if (!PrepareLineFolder(userFolder, ModuleFolderOf(program), Line.Folder)) {
        Refuse(port, "no private folder could be made for baresip");
        StopSipLine();
        return false;
    }
    ResetCommandReader(Line.Reader);
    Line.Dead = false;
    Line.RegisterFailed = false;
    Line.Deferred = nullptr;
    Line.DialsUnheard = 0;
    EndCall(nullptr);
    if (!StartBaresip(program, Line.Folder)) Line.Dead = true;   // it tells NO DIALTONE when dialled
    return true;
}

void StopSipLine() {
    if (Line.Folder.empty()) return;
    StopBaresip();
    RemoveFolderTree(Line.Folder);
    Line.Folder.clear();
    Line.Phase = CallPhase::Idle;
}

void SipLineByte(uint8_t b) {
    CommandLine command;
    if (Line.Folder.empty() || !ReadCommandLineByte(Line.Reader, b, command)) return;
    Line.InCommand = true;
    if (command.HangUp) HangUp();
    if (command.Dial) Dial(command, Line.DialingNumber);
    Line.InCommand = false;
    SendDueKeys();   // the first key at once, not at the next rest's end
}

int PollSipLine() {
    if (Line.Folder.empty()) return IdlePollMs;
    if (Line.Deferred) Report(Line.Deferred);
    Line.Deferred = nullptr;
    ReadBaresip(Hear);
    NoticeDeath();
    SendDueKeys();
    bool waiting = !Line.Keys.empty() && Line.Phase == CallPhase::Connected;
    if (!Line.KeyDown && !waiting) return IdlePollMs;
    // Up to the next key's press or release, so it goes out on time.
    long long due = Line.KeyDown ? Line.ReleaseAt : Line.NextKeyAt;
    if (Line.KeyDown && waiting) due = std::min(due, Line.NextKeyAt);
    return static_cast<int>(std::clamp<long long>(due - MonotonicMs(), 1, BusyPollMs));
}

void SetSipLineProgress(LineProgressHandler handler) { Line.Progress = handler; }

void SetSipLineDialing(bool dialing) { Line.DialingNumber = dialing; }

int SipLineChild() { return BaresipChild(); }

const std::string& SipLineFolder() { return Line.Folder; }

SipDial SplitDialText(std::string_view dialText) {
    SipDial dial;
    size_t comma = dialText.find(',');
    std::string_view number = dialText.substr(0, comma);
    if (comma != std::string_view::npos) dial.Keys = SoundingKeys(dialText.substr(comma));
    // The program's tone or pulse modifier stands before the number.
    if (!number.empty() && (number[0] == 'T' || number[0] == 't' || number[0] == 'P' || number[0] == 'p'))
        number.remove_prefix(1);
    size_t at = number.find('@');
    for (size_t i = 0; i < number.size(); ++i) {
        char c = number[i];
        bool inUser = at == std::string_view::npos || i < at;
        if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7F) continue;
        if (inUser && (c == '-' || c == '(' || c == ')')) continue;
        dial.Address += c;
    }
    return dial;
}

const char* EndOfCallWords(std::string_view reason, bool wasAnswered, bool wasRinging) {
    if (wasAnswered) return "NO CARRIER";
    struct Ending {
        std::string_view Start;
        const char* Words;
    };
    static constexpr Ending Endings[] = {
        {"486", "BUSY"}, {"600", "BUSY"}, {"603", "BUSY"}, {"408", "NO ANSWER"}, {"480", "NO ANSWER"},
    };
    for (const Ending& e : Endings)
        if (reason.substr(0, e.Start.size()) == e.Start) return e.Words;
    // Rung and never answered: the caller's own time limit ran out.
    if (wasRinging && reason.substr(0, TimedOut.size()) == TimedOut) return "NO ANSWER";
    return "NO CARRIER";
}
