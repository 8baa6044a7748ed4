#!/usr/bin/env bash
# The Debian package of this build, in three steps that ctest runs as separate tests:
#   PackageTest.sh build   BUILD_DIR OUT_DIR           cpack -G DEB into OUT_DIR
#   PackageTest.sh install OUT_DIR HOST_TEST_PROGRAM VST3_PRESETS
#                                                      install into a throw-away root, check
#                                                      the dependencies, run the programs,
#                                                      load the plug-ins from the root and
#                                                      find the built VST3 presets there
#   PackageTest.sh lintian OUT_DIR                     Debian's lintian finds no error
set -euo pipefail
mode=$1

package_in () # <out dir>: the one .deb there
{
    local debs=("$1"/*.deb)
    if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
        echo "expected one .deb in $1" >&2
        exit 1
    fi
    echo "${debs[0]}"
}

linked_libraries () # <binary>: the path of each library it links directly
{
    local resolved
    resolved=$(ldd "$1")
    readelf --dynamic "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' | while read -r soname; do
        awk -v soname="$soname" '$1 == soname && $2 == "=>" { print ($3 ~ /^\//) ? $3 : soname " (not found)" }' \
            <<< "$resolved"
    done
}

case $mode in
build)
    build=$2 out=$3
    rm -rf "$out" && mkdir -p "$out"
    cd "$build"
    cpack -G DEB -B "$out" > "$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; exit 1; }
    rm -rf "$out/_CPack_Packages"
    deb=$(package_in "$out")
    dpkg-deb --info "$deb"
    dpkg-deb --contents "$deb"
    ;;

install)
    deb=$(package_in "$2") host_test=$3 vst3_presets=$4
    work=$(mktemp -d "${TMPDIR:-/tmp}/zolqjr-package-XXXXXX")
    trap 'rm -rf "$work"' EXIT
    root=$work/root

    # A real dpkg installation into an empty database, where the package's own dependencies
    # are missing; --force-not-root lets an ordinary user run it too (the package has no
    # maintainer scripts, which dpkg would have to run inside the root).
    mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
    touch "$root/var/lib/dpkg/status"
    dpkg --root="$root" --log="$work/dpkg.log" --force-not-root --force-depends --install "$deb"
    dpkg --root="$root" --status zolqjr | grep -qx "Status: install ok installed"

    for path in usr/bin/ZOLQjr usr/bin/zolqjr-render usr/share/man/man1/zolqjr-render.1.gz \
                usr/share/man/man1/ZOLQjr.1.gz usr/share/doc/zolqjr/copyright; do
        [ -e "$root/$path" ] || { echo "missing from the package: /$path" >&2; exit 1; }
    done

    # The LV2 bundle: its description, the plug-ins' binary, and the window's where the
    # description names one; nothing of JUCE's generated LV2 is left in it.
    lv2=$root/usr/lib/lv2/ZOLQjr.lv2
    for file in manifest.ttl ZOLQjr.ttl presets.ttl ZOLQjr.so; do
        [ -f "$lv2/$file" ] || { echo "missing from the package: /usr/lib/lv2/ZOLQjr.lv2/$file" >&2; exit 1; }
    done
    if grep -q 'ZOLQjr_ui.so' "$lv2/manifest.ttl"; then
        for file in ZOLQjr_ui.so ZOLQjr_ui.ttl; do
            [ -f "$lv2/$file" ] || { echo "the manifest names the window, but $file is not in the package" >&2; exit 1; }
        done
    fi
    for file in "$lv2"/*; do
        case $(basename "$file") in
        manifest.ttl | ZOLQjr.ttl | presets.ttl | ZOLQjr.so | ZOLQjr_ui.ttl | ZOLQjr_ui.so) ;;
        *) echo "unexpected file in the LV2 bundle: $(basename "$file")" >&2; exit 1 ;;
        esac
    done
    grep -q 'https://quillmoor.com/plugins/zolqjr-mono' "$lv2/manifest.ttl" \
        || { echo "the installed LV2 manifest names no mono plug-in" >&2; exit 1; }

    # The factory presets in the system's VST3 preset folder, exactly as built.
    diff -r "$vst3_presets" "$root/usr/share/vst3/presets/Quillmoor/ZOLQjr" \
        || { echo "the package's VST3 presets are not the built ones" >&2; exit 1; }

    # The CLAP module, exporting its entry point only.
    clap=$root/usr/lib/clap/ZOLQjr.clap
    [ -f "$clap" ] || { echo "missing from the package: /usr/lib/clap/ZOLQjr.clap" >&2; exit 1; }
    [ "$(nm -D --defined-only --format=posix "$clap" | cut -d' ' -f1)" = clap_entry ] \
        || { echo "the installed CLAP module exports more than clap_entry" >&2; exit 1; }

    # The menu entry starts an installed program and shows an installed icon (at least at 48x48,
    # the size every desktop looks for first).
    desktop=$root/usr/share/applications/com.quillmoor.zolqjr.desktop
    program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    [ -x "$root/usr/bin/$program" ] || { echo "the menu entry starts $program, which is not installed" >&2; exit 1; }
    [ -f "$root/usr/share/icons/hicolor/48x48/apps/$icon.png" ] \
        || { echo "the menu entry's icon $icon is not installed at 48x48" >&2; exit 1; }

    # Each shared library an installed binary loads comes from a package that Depends names.
    depends=$(dpkg-deb --field "$deb" Depends)
    echo "Depends: $depends"
    find "$root/usr/bin" "$root/usr/lib" -type f \( -path '*/bin/*' -o -name '*.so' -o -name '*.clap' \) \
        | while read -r binary; do linked_libraries "$binary"; done | sort -u | while read -r library; do
            owner=$(dpkg --search "$library" 2>/dev/null || dpkg --search "$(realpath "$library")" 2>/dev/null) \
                || { echo "no Debian package holds $library" >&2; exit 1; }
            owner=${owner%%:*}
            [[ ",$depends," =~ [,\ ]"$owner"[\ ,] ]] || { echo "$library ($owner) is not in Depends" >&2; exit 1; }
        done

    # The changelog's latest entry is this version (a new version needs its entry).
    version=$(dpkg-deb --field "$deb" Version)
    zcat "$root/usr/share/doc/zolqjr/changelog.gz" | head -n 1 | grep -q "^zolqjr ($version) " \
        || { echo "the changelog's latest entry is not version $version" >&2; exit 1; }

    "$root/usr/bin/zolqjr-render" --help | grep -q "^Usage: zolqjr-render"
    ZOLQJR_PACKAGE_ROOT=$root "$host_test"
    ;;

lintian)
    deb=$(package_in "$2")
    lintian --fail-on error --display-info "$deb"
    ;;

*)
    echo "usage: $0 build|install|lintian ..." >&2
    exit 2
    ;;
esac
