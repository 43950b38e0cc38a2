-- Upgrade of a main database whose text columns were declared with SQLite's
-- own collations (NOCASE, which ignores the case of ASCII letters only, and
-- RTRIM, which does not ignore case at all): they become TQ_CI, the collation
-- the data layer registers on its connections. Only the declarations change;
-- the rows stay as they are, and the upgrade then rebuilds the indexes of
-- those columns in the new order (REINDEX TQ_CI), in the same transaction.
PRAGMA writable_schema = ON;
UPDATE sqlite_schema
   SET sql = replace(replace(sql, 'COLLATE NOCASE', 'COLLATE TQ_CI'), 'COLLATE RTRIM', 'COLLATE TQ_CI')
 WHERE type = 'table'
   AND (instr(sql, 'COLLATE NOCASE') > 0 OR instr(sql, 'COLLATE RTRIM') > 0);
