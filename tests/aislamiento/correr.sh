#!/usr/bin/env bash
# Two workstations, step by step: runs every *.pasos file of this folder
# with PostgreSQL's isolationtester against a fresh database on the private
# server (CORVAN_TEST_PGHOST, _PGPORT, _PGUSER, _PGPASSWORD; see
# scripts/pg-local) made from the program's schema and procedures, and
# compares each output with esperado/<name>.out (its first line, the
# tester's own count of sessions, left out).
#   correr.sh            compare (exit 1 on any difference)
#   correr.sh --aceptar  write the outputs as the expected ones
set -euo pipefail
dir=$(cd "$(dirname "$0")" && pwd)
raiz=$(cd "$dir/../.." && pwd)
: "${CORVAN_TEST_PGHOST:?the private PostgreSQL server is not set (scripts/pg-local)}"
export PGHOST=$CORVAN_TEST_PGHOST PGPORT=$CORVAN_TEST_PGPORT PGUSER=$CORVAN_TEST_PGUSER PGPASSWORD=$CORVAN_TEST_PGPASSWORD

tester=""
for t in "$(dirname "$(pg_config --pgxs 2>/dev/null || echo /x/x)")/../test/isolation/isolationtester" \
         /usr/lib/postgresql/*/lib/pgxs/src/test/isolation/isolationtester; do
  [ -x "$t" ] && { tester=$t; break; }
done
[ -n "$tester" ] || { echo "isolationtester not found (package postgresql-client)" >&2; exit 1; }

base="corvan_aislamiento_$$"
salidas=$(mktemp -d)
terminar() { psql -q -d postgres -c "DROP DATABASE IF EXISTS $base WITH (FORCE)" >/dev/null 2>&1 || true; rm -rf "$salidas"; }
trap terminar EXIT
psql -q -d postgres -c "CREATE DATABASE $base" >/dev/null
psql -q -v ON_ERROR_STOP=1 -d "$base" -f "$raiz/db/postgres/principal.sql" -f "$raiz/db/postgres/procedimientos.sql" >/dev/null

fallos=0
for pasos in "$dir"/*.pasos; do
  nombre=$(basename "$pasos" .pasos)
  salida="$salidas/$nombre.out"
  timeout 300 "$tester" "dbname=$base" <"$pasos" >"$salida.todo" 2>&1 || { echo "$nombre: isolationtester failed" >&2; cat "$salida.todo" >&2; fallos=1; continue; }
  grep -v "^Parsed test " "$salida.todo" >"$salida" || true
  if [ "${1:-}" = --aceptar ]; then
    cp "$salida" "$dir/esperado/$nombre.out"
  elif ! diff -u "$dir/esperado/$nombre.out" "$salida"; then
    echo "$nombre: the interleavings do not end as expected" >&2
    fallos=1
  else
    echo "$nombre: $(grep -c '^starting permutation' "$salida") interleavings as expected"
  fi
done
exit $fallos
