#!/usr/bin/env bash
# Installs, builds, creates a demo club database with sample rows on the embedded default
# (SQLite) beside the workstation, writes its UserSet.ini and starts the workstation. The
# demo's admin password is "demo" (change it after the first login); set
# DEMO_ADMIN_PASSWORD for another one. "scripts/run-demo.sh velumo" starts the members'
# self-service terminal on the same database instead.
set -euo pipefail
program=${1:-zuraver}
root=$(cd "$(dirname "$0")/.." && pwd)
# Its own build folder and build type, apart from the test command's build/, so that neither
# rebuilds the other's work; and only the programs it runs, not the test programs.
build=${BUILD_DIR:-$root/build-demo}
"$root/scripts/install-packages.sh"
BUILD_DIR=$build BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} \
  "$root/scripts/build.sh" --target zuraver --target velumo --target zur-createdb --target zur-cardsim
bin="$build/bin"
if [ ! -f "$bin/demo.db" ]; then
  printf '%s\n' "${DEMO_ADMIN_PASSWORD:-demo}" | "$bin/zur-createdb" --admin-password-file - --demo --database "$bin/demo.db"
fi
if [ ! -f "$bin/UserSet.ini" ]; then
  printf '[DBConn]\r\nServer=\r\nDataBase=demo.db\r\nUser=\r\nPassword=\r\n' > "$bin/UserSet.ini"
fi
exec "$bin/$program"
