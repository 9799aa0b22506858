# The source as a fresh clone of it holds it: the files git tracks or would
# (untracked ones that are not ignored), as they are in the working tree, so
# that work not yet committed is what gets tested; ignored files such as
# build folders stay out. Sourced by tests that build a copy of their own.
#   copy_source <folder>   the source into <folder> (made when missing)
copy_source() {
  local src
  src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  command -v git >/dev/null || { echo "FAIL: needs git, to list the source's files" >&2; return 1; }
  mkdir -p "$1"
  # A tracked file deleted in the working tree is left out.
  (cd "$src" && git ls-files -z --cached --others --exclude-standard |
    tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$1"
}
