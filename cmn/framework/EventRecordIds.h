#pragma once

// String ids of the event-record file's keywords, words, line formats and messages.
// Their texts are part of the file format.
namespace erid {

constexpr int kExtension = 7442;
constexpr int kReplaceRecording = 7445;
constexpr int kEnd = 7446;
constexpr int kKeys = 7449;
constexpr int kHeader1 = 7450;
constexpr int kHeader2 = 7451;
constexpr int kHeader3 = 20001;
constexpr int kHeader4 = 20002;
constexpr int kRefusedHeader = 20003;
constexpr int kLeftUp = 7452;
constexpr int kLeftDown = 7453;
constexpr int kLeftDouble = 7454;
constexpr int kRightUp = 7455;
constexpr int kRightDown = 7456;
constexpr int kCommand = 7457;
constexpr int kOrigin = 7458;
constexpr int kSuspend = 7459;
constexpr int kWait = 7460;
constexpr int kAltWord = 7461;
constexpr int kCtrlWord = 7462;
constexpr int kShiftWord = 7463;
constexpr int kViewWord = 7465;
constexpr int kFrameWord = 7466;
constexpr int kWindowWord = 7467;
constexpr int kMouseFormat = 7468;
constexpr int kKeyFormat = 7470;
constexpr int kWaitFormat = 7475;
constexpr int kBareFormat = 7476;
constexpr int kLeftDownWith = 7498;
constexpr int kDirectorySetting = 7499;
constexpr int kMouseKeysFormat = 20000;
constexpr int kIntervalSetting = 20006;
constexpr int kDialogDelaySetting = 20007;
constexpr int kDelay = 20008;
constexpr int kDelayFormat = 20009;

constexpr int kPromptPickOrigin = 7478;
constexpr int kPromptSuspended = 7479;
constexpr int kPromptPaused = 7480;
constexpr int kPromptCancelled = 7481;
constexpr int kPromptDelay = 7482;

constexpr int kSyntaxError = 30900;
constexpr int kCannotOpen = 30901;
constexpr int kCannotClose = 30902;
constexpr int kOutsideWindow = 30903;
constexpr int kKeywordNotAllowed = 30905;
constexpr int kUnexpectedError = 30907;
constexpr int kBadMouseModifier = 30908;
constexpr int kBadHeader = 30909;
constexpr int kWaitRange = 30910;
constexpr int kBadKey = 30911;
constexpr int kKeyWithoutName = 30912;
constexpr int kNoDirectory = 30913;
constexpr int kNotADirectory = 30914;
constexpr int kDirectoryTooLong = 30916;
constexpr int kSecondsRange = 30917;
constexpr int kEmptyKeyGroup = 30921;
constexpr int kDelayRange = 30922;

constexpr int kDelayTitle = 55756;
constexpr int kDelayMessage = 55757;
constexpr int kDelayCancelText = 55758;

}  // namespace erid
