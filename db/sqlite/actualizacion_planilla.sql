-- Upgrade of a main database made before the vendors' table and the
-- accounts' additional data. Safe to run on any database: what exists
-- already is left as it is.

-- Vendors, and the additional data of customer accounts (vendor and zone),
-- which the datasheet's actions assign.
CREATE TABLE IF NOT EXISTS V_TA_VENDEDORES (
    CODIGO       VARCHAR(4)  COLLATE NOCASE NOT NULL PRIMARY KEY,
    DESCRIPCION  VARCHAR(60) COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS MA_CUENTASADIC (
    CODIGO      VARCHAR(15) COLLATE NOCASE NOT NULL PRIMARY KEY,
    NOMBRE      VARCHAR(60) COLLATE NOCASE,
    IDVENDEDOR  VARCHAR(4)  COLLATE NOCASE,
    ZONA        VARCHAR(30) COLLATE NOCASE
);
