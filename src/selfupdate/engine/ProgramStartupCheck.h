// What the windowed program and its start-up check (tessalune-update-check, src/startupcheck)
// agree on: the check's file beside the program, and the descriptor where the check finds the
// writing end of the pipe that carries its answer, one byte, '1' for a new version and '0'
// otherwise.
#pragma once

namespace selfupdate::startupcheck {

inline constexpr char kProgramFile[] = "tessalune-update-check";
// The first descriptor after the standard three.
inline constexpr int kAnswerDescriptor = 3;
inline constexpr char kNewVersion = '1';
inline constexpr char kNoNewVersion = '0';

} // namespace selfupdate::startupcheck
