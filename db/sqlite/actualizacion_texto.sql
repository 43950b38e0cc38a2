-- Upgrade of a main database whose text columns were declared with a
-- collation only this program knew (TQ_CI), or with RTRIM (which does not
-- ignore case at all): they become NOCASE, which every SQLite knows and
-- which the data layer gives its own rule on its connections. Only the
-- declarations change; the rows stay as they are, and the upgrade then
-- rebuilds the indexes of those columns (REINDEX NOCASE), in the same
-- transaction.
PRAGMA writable_schema = ON;
UPDATE sqlite_schema
   SET sql = replace(replace(sql, 'COLLATE TQ_CI', 'COLLATE NOCASE'), 'COLLATE RTRIM', 'COLLATE NOCASE')
 WHERE type IN ('table', 'index')
   AND (instr(sql, 'COLLATE TQ_CI') > 0 OR instr(sql, 'COLLATE RTRIM') > 0);
