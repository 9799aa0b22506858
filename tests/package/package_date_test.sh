#!/usr/bin/env bash
# The packages' time stamp when SOURCE_DATE_EPOCH is unset
# (cmake/PackageDate.cmake): the last commit's time where the source is the
# top of a git checkout, else the latest changelog entry's date, also for a
# source inside another repository (which must not lend it its commits).
#   package_date_test.sh <cmake> <work folder>
. "$(dirname "$0")/../support/common.sh"
cmake=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
unset SOURCE_DATE_EPOCH

# epoch_of <source>: the SOURCE_DATE_EPOCH PackageDate.cmake sets for it.
epoch_of() {
  printf 'include(%s)\nmessage("$ENV{SOURCE_DATE_EPOCH}")\n' "$source_dir/cmake/PackageDate.cmake" > "$work/print.cmake"
  "$cmake" -DCPACK_CGIDEMO_SOURCE_DIR="$1" -P "$work/print.cmake" 2>&1
}
# a_source <folder>: the one file the fallback reads.
a_source() {
  mkdir -p "$1/packaging/debian"
  cp "$source_dir/packaging/debian/changelog.in" "$1/packaging/debian/"
}
# commit_in <folder> <epoch>: a repository at <folder> with one commit made then.
commit_in() {
  git -C "$1" init -q
  git -C "$1" add -A
  GIT_COMMITTER_DATE="@$2 +0000" GIT_AUTHOR_DATE="@$2 +0000" \
    git -C "$1" -c user.name=t -c user.email=t@example.org commit -q -m one
}
changelog_date=$(sed -n 's/^ -- .*  //p' "$source_dir/packaging/debian/changelog.in" | head -n 1)
changelog=$(date -u -d "$changelog_date" +%s)

a_source "$work/exported"
a_source "$work/checkout" && commit_in "$work/checkout" 1700000000
mkdir -p "$work/outer" && a_source "$work/outer/inner" && commit_in "$work/outer" 1600000000

while read -r case source expected; do
  got=$(epoch_of "$source")
  [ "$got" = "$expected" ] || fail "$case: SOURCE_DATE_EPOCH $got, not $expected"
done <<TABLE
exported_tree $work/exported $changelog
top_of_a_checkout $work/checkout 1700000000
inside_another_checkout $work/outer/inner $changelog
TABLE
finish "the packages' time stamp comes from the checkout's last commit or the changelog"
