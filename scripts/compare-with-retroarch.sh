#!/usr/bin/env bash
# compare-with-retroarch.sh ROM FRAMES: checks by hand that tavrox-cli shot gives, pixel for
# pixel, the frame RetroArch saves for the same core, core options, ROM and frame count, no
# buttons pressed. Needs retroarch, ImageMagick's compare and an X server (run under xvfb-run
# on a machine without one, with dbus-run-session where no session bus runs). Not a test of
# the build: it needs a display.
set -euo pipefail

rom=$(realpath "$1")
frames=$2
root=$(cd "$(dirname "$0")/.." && pwd)
core=/usr/lib/x86_64-linux-gnu/libretro/nestopia_libretro.so
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/system" "$work/save" "$work/state"

# RetroArch's own settings, so that nothing of a player's configuration plays a part: no
# video, sound or input of its own, the core's frame saved as it is, and these core options.
cat >"$work/retroarch.cfg" <<CONFIG
video_driver = "null"
audio_driver = "null"
input_driver = "null"
menu_driver = "null"
video_gpu_screenshot = "false"
video_shader_enable = "false"
gamemode_enable = "false"
config_save_on_exit = "false"
core_options_path = "$work/options.cfg"
global_core_options = "true"
game_specific_options = "false"
system_directory = "$work/system"
savefile_directory = "$work/save"
savestate_directory = "$work/state"
content_history_path = "$work/history.lpl"
CONFIG
# The options Tavrox sets (core/emulator/CoreOptions.h); the rest keep the core's defaults.
cat >"$work/options.cfg" <<OPTIONS
nestopia_ram_power_state = "0x00"
nestopia_overscan_v = "disabled"
nestopia_overscan_h = "disabled"
OPTIONS

retroarch --config="$work/retroarch.cfg" -L "$core" "$rom" --max-frames="$frames" --max-frames-ss \
  --max-frames-ss-path="$work/retroarch.png" >"$work/retroarch.log" 2>&1
"$root/build/app/tavrox-cli" shot "$rom" --frames "$frames" --press '' --core "$core" -o "$work/tavrox.png" >/dev/null
differing=$(compare -metric AE "$work/retroarch.png" "$work/tavrox.png" null: 2>&1 || true)
echo "$(basename "$rom"), frame $frames: $differing pixels differ"
[ "$differing" = 0 ]
