#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
    cmake
    ninja-build
    g++
    # Clang builds the sanitizer configuration; its runtime package also holds libFuzzer (scripts/fuzz.sh).
    clang
    libclang-rt-dev
    ccache
    # Links in a fifth of the time of the default linker (PELLAM_LINKER in CMakeLists.txt).
    lld
    git
    pkg-config
    libgtest-dev
    libgmock-dev
    libbenchmark-dev
    libboost-dev
    libicu-dev
    locales
    libtinyxml2-dev
    libxerces-c-dev
    libantlr3c-dev
    antlr3
    libeigen3-dev
    libqhull-dev
    libsndfile1-dev
    libsamplerate0-dev
    libfftw3-dev
    angelscript-dev
    # Text: fonts are found with fontconfig, rasterised by FreeType and drawn by cairo's FreeType faces (cairo is
    # below, with drawing); the tests pin DejaVu (the extra package holds the oblique faces).
    libfontconfig-dev
    libfreetype-dev
    fonts-dejavu-core
    fonts-dejavu-extra
    # An independent SVG renderer the SVG tests compare our pictures with; nothing links it.
    librsvg2-bin
    # The convolution benchmark runs a peer convolver beside ours; nothing else links it.
    libzita-convolver-dev
    # The pitch module benchmarks run a peer time-stretching library beside ours; nothing else links it.
    librubberband-dev
    # Real VST 2 plug-ins that the plug-in hosting tests and benchmarks load; the tests skip when they are absent.
    lsp-plugins-vst
    dpf-plugins-vst
    # Drawing: the graphics stand-in renders through cairo over pixman; image files are decoded with libpng (over
    # zlib) and libjpeg.
    libcairo2-dev
    libpixman-1-dev
    libpng-dev
    libjpeg62-turbo-dev
    zlib1g-dev
    # OpenGL views: the GL stand-in renders off screen through OSMesa (which also exports the GL API every gl*
    # call links to; no GLX, no EGL); GLU for the perspective and projection helpers.
    libosmesa6-dev
    libglu1-mesa-dev
    # Windows on a display: the X11 presenter talks to the X server through libX11 (no toolkit). The smoke
    # test runs under a virtual frame buffer (xvfb brings xvfb-run, which needs xauth) and drives it with XTest.
    libx11-dev
    # Its shared images: a display pass's pixels reach a local server without going through the connection.
    libxext-dev
    xvfb
    xauth
    libxtst-dev
    # Trying the editor mode on the display as a person does (README): xdotool clicks and types, ImageMagick's
    # import takes the screenshots.
    xdotool
    imagemagick
    # The display tests copy and paste across processes with xclip, as a user's other programs do.
    xclip
    # Reads the WAV files the harness writes, in its tests, as a user's tools would.
    sox
)

# Locales that the tests switch to, so that a locale dependency in number formatting fails.
test_locales=(de_DE.UTF-8)

run_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "install-deps: need root (or sudo) to run: $*" >&2
        exit 1
    fi
}

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ "${#missing[@]}" -gt 0 ]; then
    echo "install-deps: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    run_root apt-get update -qq
    run_root apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

have_locale() {
    # locale -a prints de_DE.utf8 for de_DE.UTF-8
    local want
    want=$(echo "$1" | tr '[:upper:]' '[:lower:]' | sed 's/utf-8/utf8/')
    locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | grep -qx "$want"
}

for loc in "${test_locales[@]}"; do
    if ! have_locale "$loc"; then
        echo "install-deps: generating locale $loc"
        if [ -f /etc/locale.gen ] && grep -q "^# *$loc UTF-8" /etc/locale.gen; then
            run_root sed -i "s/^# *$loc UTF-8/$loc UTF-8/" /etc/locale.gen
        elif ! grep -q "^$loc UTF-8" /etc/locale.gen 2>/dev/null; then
            echo "$loc UTF-8" | run_root tee -a /etc/locale.gen >/dev/null
        fi
        run_root locale-gen >/dev/null
    fi
done

echo "install-deps: all present"
