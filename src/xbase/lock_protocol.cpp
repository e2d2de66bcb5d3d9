#include "xbase/lock_protocol.h"

#include "xbase/disk_file.h"
#include "xbase/platform.h"

// The offsets, protocol by protocol. Every region lies beyond 1 GB, far past
// the bytes of any table or index file, so a lock never covers data that is
// read or written: it only keeps out the other lockers.
//
// ClipLock (the shops' programs, and every table this program shares with
// them): base 1,000,000,000. Record n locks the byte base + n, the append
// lock is the byte at the base itself, and the whole-file lock (which this
// program never takes) covers base .. base + 999,999,999: the append byte
// and every record byte. The index lock is the byte at the base too, but
// in the index file: regions of different files never meet.
//
// DB4Lock: the records count down from 0xEFFFFFFE (record n at
// 0xEFFFFFFE - n), the append lock is the byte above them at 0xEFFFFFFF, and
// the whole-file lock runs from 1 GB to 0xEFFFFFFF, over all of them. The
// index lock takes the two bytes 0xEFFFFFFE-0xEFFFFFFF of the index file.
//
// Default and FoxLock: with an index file open, the records count down from
// the append lock at 0x7FFFFFFE, record n at 0x7FFFFFFE - n. Record 1 then
// lands on 0x7FFFFFFD, the offset of the index lock: that is no clash,
// since the record lock lies in the table file and the index lock in the
// index file, and the two never meet. Without an index file open, record n
// locks the byte 1 GB above its first byte in the file (0x40000000 + header
// length + record length * (n - 1)), and the whole-file lock covers
// 0x40000000 .. 0x7FFFFFFE, the record bytes of either form and the append
// lock. Which form applies follows whether the table object has an index
// file open when it locks.
XbLockRegion RecordLockRegion(TXbLockProtocol protocol, long recno, bool indexOpen, int headerLength,
                              int recordLength) {
  const uint64_t n = static_cast<uint64_t>(recno);
  if (protocol == TXbLockProtocol::ClipLock) return {1000000000ull + n, 1};
  if (protocol == TXbLockProtocol::DB4Lock) return {0xEFFFFFFEull - n, 1};
  // Default and FoxLock.
  if (indexOpen) return {0x7FFFFFFEull - n, 1};
  return {0x40000000ull + static_cast<uint64_t>(headerLength) + static_cast<uint64_t>(recordLength) * (n - 1), 1};
}

XbLockRegion AppendLockRegion(TXbLockProtocol protocol) {
  if (protocol == TXbLockProtocol::ClipLock) return {1000000000ull, 1};
  if (protocol == TXbLockProtocol::DB4Lock) return {0xEFFFFFFFull, 1};
  return {0x7FFFFFFEull, 1};
}

XbLockRegion FileLockRegion(TXbLockProtocol protocol) {
  if (protocol == TXbLockProtocol::ClipLock) return {1000000000ull, 1000000000ull};
  if (protocol == TXbLockProtocol::DB4Lock) return {0x40000000ull, 0xB0000000ull};
  return {0x40000000ull, 0x3FFFFFFFull};
}

XbLockRegion IndexLockRegion(TXbLockProtocol protocol) {
  if (protocol == TXbLockProtocol::ClipLock) return {1000000000ull, 1};
  if (protocol == TXbLockProtocol::DB4Lock) return {0xEFFFFFFEull, 2};
  return {0x7FFFFFFDull, 1};
}

bool LockWithRetry(XbDiskFile& file, const XbLockRegion& region, int tries, int pauseMs) {
  for (int i = 0; i < tries; ++i) {
    if (file.Lock(region)) return true;
    Platform().Pause(pauseMs);
  }
  return false;
}
