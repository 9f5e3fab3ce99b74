#!/usr/bin/env bash
# Installs, builds, creates a demo club database with sample rows on the embedded default
# (SQLite) in the user's data folder, writes the workstation's UserSet.ini naming it and
# starts the workstation. The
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
# The database lies apart from the programs: the file dialogs start in the programs' folder,
# and no file there should be a database in use.
data=${XDG_DATA_HOME:-$HOME/.local/share}/zur
mkdir -p "$data"
chmod 700 "$data"
database="$data/demo.db"
# The demo database of an earlier run beside the programs moves there (nothing runs on it now).
if [ ! -f "$database" ] && [ -f "$bin/demo.db" ]; then
  for part in "" -wal -shm; do
    if [ -f "$bin/demo.db$part" ]; then mv "$bin/demo.db$part" "$database$part"; fi
  done
fi
if [ ! -f "$database" ]; then
  printf '%s\n' "${DEMO_ADMIN_PASSWORD:-demo}" | "$bin/zur-createdb" --admin-password-file - --demo --database "$database"
fi
if [ ! -f "$bin/UserSet.ini" ]; then
  printf '[DBConn]\r\nServer=\r\nDataBase=%s\r\nUser=\r\nPassword=\r\n' "$database" > "$bin/UserSet.ini"
elif grep -qE $'^DataBase=demo\.db\r?$' "$bin/UserSet.ini"; then
  # An earlier run's settings named the file beside the programs.
  awk -v database="$database" '/^DataBase=demo\.db\r?$/ { print "DataBase=" database "\r"; next } { print }' \
    "$bin/UserSet.ini" > "$bin/UserSet.ini.new"
  chmod 600 "$bin/UserSet.ini.new"
  mv "$bin/UserSet.ini.new" "$bin/UserSet.ini"
fi
exec "$bin/$program"
