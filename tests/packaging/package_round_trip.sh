#!/bin/sh
# The Debian packages from a user's side: cpack builds them once from this build, each is
# unpacked into a throwaway root and its programs run from there; the server starts from its
# packaged settings on a fresh data folder and answers the version check; the metadata, the
# service unit and lintian have their say.
# usage: package_round_trip.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1
src=$2
work=$(mktemp -d)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/debs" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
version=$(sed -n 's/^project(schoolgems VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
for pkg in schoolgems schoolgems-server schoolgems-tool; do
  deb="$work/debs/${pkg}_${version}_$(dpkg --print-architecture).deb"
  [ -f "$deb" ] || fail "no package $deb"
  depends=$(dpkg-deb -f "$deb" Depends)
  case "$depends" in *libc6*libqt6core6*) ;; *) fail "$pkg: dependencies not found by dpkg-shlibdeps: $depends" ;; esac
  root="$work/root-$pkg"
  dpkg-deb -x "$deb" "$root"
  [ -f "$root/usr/share/man/man1/$pkg.1.gz" ] || fail "$pkg: no man page"
  # Without a display, as on a server or in a terminal over ssh.
  got=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/$pkg" --version)
  [ "$got" = "$pkg $version" ] || fail "$pkg --version printed '$got'"
done

# The tool's form goes on to the full tool in libexec.
tool="$work/root-schoolgems-tool/usr/bin/schoolgems-tool"
school=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["school_id"])' "$src/app/deployment.json")
body=$("$tool" form "school_id=$school")
case "$body" in msg=*) ;; *) fail "the packaged tool's form printed '$body'" ;; esac

# The app's desktop entry, icon and AppStream metadata.
app="$work/root-schoolgems"
id=org.schoolgems.schoolgems
[ -f "$app/usr/share/applications/$id.desktop" ] || fail "no desktop entry"
[ -f "$app/usr/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no icon"
appstreamcli validate --no-net "$app/usr/share/metainfo/$id.metainfo.xml" >"$work/as.log" 2>&1 || { cat "$work/as.log"; fail "appstreamcli validate"; }

# The server from its packaged settings file, on a fresh data folder and a free port.
srv="$work/root-schoolgems-server"
"$srv/usr/bin/schoolgems-server" --settings "$srv/etc/schoolgems/server.conf" --data "$work/data" --https-port 0 \
  >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
for _ in $(seq 1 200); do
  grep -q '^CLIENT_CONFIG=' "$work/server.out" 2>/dev/null && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.err"; fail "the server stopped"; }
  sleep 0.1
done
port=$(sed -n 's/^HTTPS_PORT=//p' "$work/server.out")
ca=$(sed -n 's/^CA_FILE=//p' "$work/server.out")
[ -n "$port" ] || fail "the server printed no port"
answer=$(python3 - "$port" "$ca" "$body" <<'PY'
import ssl, sys, urllib.request
port, ca, body = sys.argv[1], sys.argv[2], sys.argv[3]
req = urllib.request.Request(f"https://127.0.0.1:{port}/api/version/getVersion", data=body.encode(),
                             headers={"Content-Type": "application/x-www-form-urlencoded"})
print(urllib.request.urlopen(req, context=ssl.create_default_context(cafile=ca), timeout=20).read().decode())
PY
)
case "$answer" in *"\"$version\""*) ;; *) fail "version check answered '$answer'" ;; esac
kill -TERM "$server_pid"
wait "$server_pid" || fail "the server did not stop cleanly on SIGTERM"
server_pid=

# The service unit: sandboxed well enough and valid (pointed at the unpacked binary, as no
# systemd runs here to install it).
unit="$work/schoolgems-server.service"
sed "s|/usr/bin/schoolgems-server|$srv/usr/bin/schoolgems-server|" "$srv/usr/lib/systemd/system/schoolgems-server.service" >"$unit"
systemd-analyze verify --man=no "$unit" || fail "systemd-analyze verify"
systemd-analyze security --offline=yes --threshold=20 "$unit" >"$work/security.log" 2>&1 || { tail -3 "$work/security.log"; fail "exposure above 2.0"; }
grep -o 'Overall exposure level.*' "$work/security.log"
# The guardians' weekly recap: its service as sandboxed, and its timer, both valid.
recap="$work/schoolgems-recap.service"
sed "s|/usr/bin/schoolgems-server|$srv/usr/bin/schoolgems-server|" "$srv/usr/lib/systemd/system/schoolgems-recap.service" >"$recap"
cp "$srv/usr/lib/systemd/system/schoolgems-recap.timer" "$work/"
systemd-analyze verify --man=no "$recap" "$work/schoolgems-recap.timer" || fail "systemd-analyze verify (recap)"
systemd-analyze security --offline=yes --threshold=20 "$recap" >/dev/null 2>&1 || fail "recap service exposure above 2.0"
# Every option of the server is documented in the packaged settings file.
for opt in $("$srv/usr/bin/schoolgems-server" --help | sed -n 's/^  --\([a-z-]*\).*/\1/p'); do
  case "$opt" in help|version|settings) continue ;; esac
  grep -q "^#\{0,1\}$opt\b" "$srv/etc/schoolgems/server.conf" || fail "server.conf does not document --$opt"
done

lintian --tag-display-limit 0 --fail-on error "$work"/debs/*.deb >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian reports an error"; }
grep -v 'root privileges' "$work/lintian.log" || true
echo "packages round trip: ok"
