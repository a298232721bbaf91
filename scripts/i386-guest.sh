#!/usr/bin/env bash
# The emulated i386 machine that runs the i686 build as its users run it:
# Debian 12 i386 with 32-bit Wine, booted under qemu-system-i386. These
# machines cannot run 32-bit code themselves, and 32-bit Wine under
# qemu-i386-static dies once threads start.
#
#   i386-guest.sh image
#       Builds the guest unless it is cached (some minutes and 2.3 GB of
#       disk the first time) and prints its folder. The cache lives outside the
#       clone, under a key of this recipe: ORB_GUEST_CACHE, by default
#       ~/.cache/orb600-guest.
#   i386-guest.sh run SHARE JOB SECONDS
#       Boots the guest with the folder SHARE shown at the same path inside,
#       runs the bash script JOB (a path inside SHARE) as root there, and
#       returns its exit status. The guest's console goes to the terminal
#       and to console.log beside JOB. The guest's own disk is a snapshot:
#       what a run writes there is gone after it. A guest that does not end
#       within SECONDS is stopped, and that is a failure.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"

SUITE=bookworm
MIRROR=http://deb.debian.org/debian
# The kernel, Wine with its fonts, a virtual display and xdotool for the
# tests that work the dialog, CTest and Python for the test drivers,
# busybox for the boot's own small initramfs.
GUEST_PACKAGES=(linux-image-686 busybox-static kmod wine fonts-wine xvfb xauth xdotool
                python3 cmake procps)
# Loaded before the root disk is mounted (ext4 asks for crc32c by name, not
# as a dependency); the shared folder's modules are
# loaded from the root disk.
BOOT_MODULES=(virtio_pci virtio_blk crc32c_generic ext4)
GUEST_PREFIX=/opt/wineprefix
# Wine's 32-bit return path oopses the guest kernel on an emulated CPU with
# SMAP/SMEP.
QEMU=(qemu-system-i386 -accel tcg,thread=multi -smp 2 -cpu max,-smap,-smep -m 3072
      -display none -no-reboot -nic none)

# A recipe's key: what goes onto the guest's disk (packages, init, the
# prefix recipe), not how it is booted.
cache_folder() {
    local key
    key=$( { echo "$SUITE ${GUEST_PACKAGES[*]} ${BOOT_MODULES[*]} $GUEST_PREFIX"
             declare -f write_guest_init write_initramfs module_files build_image prepare_prefix
           } | sha256sum | cut -c1-16)
    echo "${ORB_GUEST_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orb600-guest}/i386-$key"
}

# Lets the kernel start i386 programs through qemu-i386-static while the
# root file system is made, unless something does so already. Undone by
# unregister_i386.
REGISTERED=""
register_i386() {
    local misc=/proc/sys/fs/binfmt_misc
    [ -e "$misc/register" ] || mount -t binfmt_misc binfmt_misc "$misc"
    arch-test i386 >/dev/null 2>&1 && return 0
    printf '%s' ':orb-qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F' \
        > "$misc/register"
    REGISTERED=$misc/orb-qemu-i386
}

unregister_i386() {
    [ -n "$REGISTERED" ] && [ -e "$REGISTERED" ] && echo -1 > "$REGISTERED"
    REGISTERED=""
}

# PID 1 of the guest: the job named on the kernel's command line, then off.
write_guest_init() {
    cat > "$1" <<'INIT'
#!/bin/bash
bb=/bin/busybox
$bb mount -t proc proc /proc
$bb mount -t sysfs sys /sys
mkdir -p /dev/pts /dev/shm
$bb mount -t devpts devpts /dev/pts
$bb mount -t tmpfs tmpfs /dev/shm
$bb mount -t tmpfs tmpfs /tmp
$bb mount -t tmpfs tmpfs /run
$bb hostname orb-i386
$bb ip link set lo up
for word in $(cat /proc/cmdline); do
    case $word in
        orb.share=*) share=${word#orb.share=} ;;
        orb.job=*) job=${word#orb.job=} ;;
    esac
done
status=1
if modprobe 9pnet_virtio && modprobe 9p && mkdir -p "$share" &&
   $bb mount -t 9p -o trans=virtio,version=9p2000.L,msize=512000,cache=mmap orb "$share"; then
    echo "guest: up $(cut -d' ' -f1 /proc/uptime) s after boot, running $job"
    export HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
    bash "$job" </dev/null
    status=$?
    echo "guest: $job ended with status $status at $(cut -d' ' -f1 /proc/uptime) s"
    echo "$status" > "$(dirname "$job")/status"
    sync
    $bb umount -l "$share"  # the job's own mounts under it may still be there
else
    echo "guest: the shared folder $share could not be mounted"
fi
$bb mount -o remount,ro /
$bb poweroff -f
INIT
    chmod +x "$1"
}

# A small initramfs of our own: busybox, the modules to reach the root disk,
# a few lines of init. The distribution's generator takes most of an hour
# under user-mode emulation.
write_initramfs() {
    local root=$1 out=$2 version work m
    version=$(basename "$(ls -d "$root"/lib/modules/*)")
    work=$(mktemp -d)
    mkdir -p "$work"/{bin,dev,proc,newroot,lib/modules}
    cp "$root/bin/busybox" "$work/bin/busybox"
    : > "$work/modules"
    for m in $(module_files "$root/lib/modules/$version" "${BOOT_MODULES[@]}"); do
        cp "$root/lib/modules/$version/$m" "$work/lib/modules/"
        basename "$m" >> "$work/modules"
    done
    cat > "$work/init" <<'INIT'
#!/bin/busybox sh
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t devtmpfs dev /dev
fail() { echo "initramfs: $*"; poweroff -f; }
for m in $(cat /modules); do
    insmod "/lib/modules/$m" || fail "cannot load $m"
done
for i in $(seq 100); do [ -b /dev/vda ] && break; sleep 0.1; done
mount -t ext4 /dev/vda /newroot || fail "cannot mount the root disk /dev/vda"
umount /proc
mount --move /dev /newroot/dev
exec switch_root /newroot /usr/local/sbin/orb-guest-init
INIT
    chmod +x "$work/init"
    (cd "$work" && find . | cpio -o -H newc --quiet | gzip -1) > "$out"
    rm -rf "$work"
}

# The module files (relative to the kernel's module folder) that load the
# named modules, each after the ones it needs; built-in ones are left out.
module_files() {
    local dir=$1
    shift
    python3 - "$dir" "$@" <<'PY'
import os, sys
folder, wanted = sys.argv[1], sys.argv[2:]
deps = {}
with open(os.path.join(folder, "modules.dep")) as f:
    for line in f:
        path, _, needs = line.partition(":")
        deps[path] = needs.split()
by_name = {os.path.basename(p).split(".ko")[0].replace("-", "_"): p for p in deps}
order = []
def add(path):
    for need in deps[path]:
        add(need)
    if path not in order:
        order.append(path)
builtin = open(os.path.join(folder, "modules.builtin")).read()
for name in wanted:
    if name in by_name:
        add(by_name[name])
    elif "/%s.ko" % name not in builtin:
        sys.exit("no module %s in %s" % (name, folder))
print("\n".join(order))
PY
}

build_image() {
    local cache=$1 work=$1.partial
    rm -rf "$work"
    mkdir -p "$work"
    say "building the i386 guest in $cache (once per recipe)"
    register_i386
    trap unregister_i386 EXIT
    local root=$work/root start=$SECONDS
    # The kernel's packages would build the distribution's initramfs: it is
    # not used, and not built.
    mmdebstrap --mode=root --arch=i386 --variant=apt --quiet \
        --aptopt='APT::Install-Recommends "false"' \
        --dpkgopt='path-exclude=/usr/share/doc/*' --dpkgopt='path-exclude=/usr/share/man/*' \
        --dpkgopt='path-exclude=/usr/share/locale/*' \
        --essential-hook='chroot "$1" dpkg-divert --quiet --local --rename --add /usr/sbin/update-initramfs && ln -s /bin/true "$1/usr/sbin/update-initramfs"' \
        --include="$(IFS=,; echo "${GUEST_PACKAGES[*]}")" \
        "$SUITE" "$root" "$MIRROR"
    unregister_i386
    echo "packages: $((SECONDS - start)) s"
    write_guest_init "$root/usr/local/sbin/orb-guest-init"
    cp "$root"/boot/vmlinuz-* "$work/vmlinuz"
    write_initramfs "$root" "$work/initrd.img"
    local size
    size=$(du -sm "$root" | cut -f1)
    # Room for the Wine prefix and the tests' own files beside the system.
    mke2fs -q -t ext4 -d "$root" -L orb-i386 "$work/disk.img" "$((size + 1024))M"
    rm -rf "$root"
    echo "disk: $((size + 1024)) MB, built in $((SECONDS - start)) s"
    # The Wine prefix, made once in the guest itself and kept on its disk.
    local job=$work/make-prefix.sh
    mkdir -p "$work/scripts"
    cp "$here/lib.sh" "$work/scripts/"
    cat > "$job" <<JOB
source "$work/scripts/lib.sh"
export WINEPREFIX=$GUEST_PREFIX
ensure_display private
prepare_prefix
JOB
    DISK_MODE=write boot "$work" "$work" "$job" 900
    mv "$work" "$cache"
    echo "guest ready in $((SECONDS - start)) s"
}

# boot GUEST SHARE JOB SECONDS: the guest's disk is a snapshot unless
# DISK_MODE=write.
boot() {
    local guest=$1 share=$2 job=$3 seconds=$4 log snapshot=on status
    share=$(cd "$share" && pwd)
    case "$share$job" in
        *[[:space:]]*) echo "the guest cannot be given paths with spaces: $share, $job" >&2; return 1 ;;
    esac
    [ "${DISK_MODE:-}" = write ] && snapshot=off
    local done_file
    done_file=$(dirname "$job")/status
    log=$(dirname "$job")/console.log
    rm -f "$done_file" "$log"
    : > "$log"
    tail -f "$log" &
    local tail_pid=$!
    status=0
    timeout --kill-after=10 "$seconds" "${QEMU[@]}" \
        -kernel "$guest/vmlinuz" -initrd "$guest/initrd.img" \
        -append "console=ttyS0 quiet panic=-1 orb.share=$share orb.job=$job" \
        -drive "file=$guest/disk.img,format=raw,if=virtio,snapshot=$snapshot" \
        -virtfs "local,path=$share,mount_tag=orb,security_model=none,id=orb" \
        -serial "file:$log" || status=$?
    sleep 0.5
    kill "$tail_pid" 2>/dev/null || true
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        echo "the i386 guest did not end within $seconds s: stopped (console: $log)" >&2
        return 1
    fi
    if [ ! -f "$done_file" ]; then
        echo "the i386 guest ended without running $job (qemu status $status; console: $log)" >&2
        return 1
    fi
    return "$(cat "$done_file")"
}

case ${1:-} in
    image)
        if [ "$(id -u)" -ne 0 ]; then
            echo "building the i386 guest needs root (mmdebstrap, the kernel's binfmt_misc)" >&2
            exit 1
        fi
        install_packages "${GUEST_BUILD_PACKAGES[@]}"
        cache=$(cache_folder)
        [ -f "$cache/disk.img" ] || build_image "$cache" >&2
        echo "$cache"
        ;;
    run)
        [ $# -eq 4 ] || { echo "usage: $0 run SHARE JOB SECONDS" >&2; exit 2; }
        guest=$(cache_folder)
        if [ ! -f "$guest/disk.img" ]; then
            echo "no i386 guest in $guest: make it with $0 image" >&2
            exit 1
        fi
        boot "$guest" "$2" "$3" "$4"
        ;;
    *)
        echo "usage: $0 image | run SHARE JOB SECONDS" >&2
        exit 2
        ;;
esac
