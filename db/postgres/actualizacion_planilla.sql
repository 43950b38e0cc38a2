-- Upgrade of a main database made before the vendors' table and the
-- accounts' additional data. Safe to run on any database: what exists
-- already is left as it is.

-- Vendors, and the additional data of customer accounts (vendor and zone),
-- which the datasheet's actions assign.
CREATE TABLE IF NOT EXISTS v_ta_vendedores (
    codigo       varchar(4) NOT NULL PRIMARY KEY,
    descripcion  varchar(60)
);

CREATE TABLE IF NOT EXISTS ma_cuentasadic (
    codigo      varchar(15) NOT NULL PRIMARY KEY,
    nombre      varchar(60),
    idvendedor  varchar(4),
    zona        varchar(30)
);
