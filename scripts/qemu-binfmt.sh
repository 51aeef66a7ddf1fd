#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs COMMAND where the kernel starts the programs of other Linux architectures through
# qemu-user, as on a machine with Debian's qemu-user-binfmt, so that a program under emulation
# can start programs of its own (plughost starts itself again, its tests start plughost). The
# registrations are those of a binfmt_misc instance of a user and mount namespace of COMMAND's
# own (Linux 6.7 and later), which ends with it: nothing of the machine's changes. Every user
# and group is itself there, so that ownership and permissions are as outside; that takes root.
# The programs find their C library as qemu-user finds it (QEMU_LD_PREFIX).
#   qemu-binfmt.sh COMMAND [ARGUMENT...]
set -euo pipefail
if [ "${QEMU_BINFMT_NAMESPACE:-}" != 1 ]; then
  [ "$(id -u)" = 0 ] || { echo "qemu-binfmt.sh: a namespace with every user in it needs root" >&2; exit 1; }
  started=$(mktemp -d)
  trap 'rm -rf "$started"' EXIT
  mkfifo "$started/mapped"
  # The namespace's users are written from here once it is made; its command waits for them.
  QEMU_BINFMT_NAMESPACE=1 unshare --user --mount bash -c 'read -r _ <"$0" && exec bash "$@"' "$started/mapped" "$0" "$@" &
  namespace=$!
  while [ "$(readlink "/proc/$namespace/ns/user")" = "$(readlink /proc/self/ns/user)" ]; do sleep 0.01; done
  echo "0 0 4294967295" >"/proc/$namespace/uid_map"
  echo "0 0 4294967295" >"/proc/$namespace/gid_map"
  echo mapped >"$started/mapped"
  status=0
  wait "$namespace" || status=$?
  exit "$status"
fi
unset QEMU_BINFMT_NAMESPACE
mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc ||
  { echo "qemu-binfmt.sh: this kernel has no binfmt_misc of a namespace's own (Linux 6.7 and later)" >&2; exit 1; }

# NAME CLASS DATA MACHINE: an ELF program of that class (01 32-bit, 02 64-bit), byte order (01
# little-endian, 02 big-endian) and machine, an executable or a position-independent one
# (e_type 2 or 3), run by qemu-NAME; flag F opens the emulator now, so that it is found from
# any folder.
register() {
  local name=$1 class=$2 data=$3 machine=$4 type mask_type
  [ -x "/usr/bin/qemu-$name" ] || return 0
  if [ "$data" = 01 ]; then
    type='\x02\x00' mask_type='\xfe\xff' machine="\\x${machine:2:2}\\x${machine:0:2}"
  else
    type='\x00\x02' mask_type='\xff\xfe' machine="\\x${machine:0:2}\\x${machine:2:2}"
  fi
  local magic="\\x7fELF\\x$class\\x$data\\x01\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00$type$machine"
  local mask="\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\x00\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff$mask_type\\xff\\xff"
  echo ":qemu-$name:M::$magic:$mask:/usr/bin/qemu-$name:F" >/proc/sys/fs/binfmt_misc/register
}
register aarch64 02 01 00b7
register arm 01 01 0028
register ppc64le 02 01 0015
register s390x 02 02 0016
register mips64el 02 01 0008
"$@"
